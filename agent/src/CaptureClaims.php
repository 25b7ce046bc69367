<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * NAME.claims.jsonl beside the breakpoints file NAME.json: one line per
 * capture of a snapshot that some request, in any process or thread, took.
 *
 *     {"key":"snapshot:ID","fingerprint":"FINGERPRINT","pid":PID,"time":SECONDS}
 *
 * A snapshot claims its capture in its callback, at the moment it fires: it
 * counts the lines of its definition and, while they are fewer than its hits,
 * appends one, all under the file's exclusive lock. So `hits: N` is captured
 * at most N times however many workers race. The lock is only ever tried
 * (LOCK_NB) for at most WAIT_SECONDS (by moorlantern_debugger_claim_capture(),
 * with plain system calls): a firing request never waits longer;
 * when it cannot claim, it skips the capture, and a later request may take it.
 *
 * The file only grows (lines are appended, never changed), so its inode and
 * size say whether anything changed since it was last read (changeToken());
 * a line torn by a crash still counts if its definition was written, which
 * errs toward capturing less, never more. Reads take no lock: a claim does not
 * wait for readers, and a reader that sees a line half-written counts one less
 * for a moment.
 */
final class CaptureClaims
{
    /** How long a firing request tries the lock before it skips the capture (as the extension does). */
    public const WAIT_SECONDS = 0.005;
    private const RETRY_MICROSECONDS = 250;

    /** @var array<string, array{CaptureClaim, int}> what this request learnt, by key */
    private array $seen = [];

    public function __construct(public readonly string $path)
    {
    }

    public static function beside(string $configPath): self
    {
        return new self(Config::beside($configPath, 'claims.jsonl'));
    }

    /**
     * Claims one capture of the snapshot. $recorded is the count an earlier
     * version of the agent kept in the state file, carried over into this
     * file the first time it is more than the file holds. Never throws; warnings of the
     * file functions go to a handler of the agent's.
     *
     * @return array{CaptureClaim, int} the verdict and the captures counted, this one included
     */
    public function claim(Breakpoint $breakpoint, int $recorded = 0): array
    {
        $this->prepare();
        return $this->claimDefinition($breakpoint->key(), $breakpoint->fingerprint(), $breakpoint->hits, $recorded);
    }

    /**
     * Creates the file, owner only, unless it is there: before any snapshot
     * may fire (ConfigSource::compile()), so that a firing snapshot only
     * opens it, with no class but this one and CaptureClaim. Never throws.
     */
    public function prepare(): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            if (!file_exists($this->path)) {
                fclose(LockedFile::open($this->path, 'ab', 'create'));
            }
        } catch (\Throwable) {
            // A firing snapshot finds it missing, and says so.
        } finally {
            restore_error_handler();
        }
    }

    /**
     * claim() of the snapshot of key, fingerprint and hits as the compiled
     * breakpoints file keeps them, in a file that prepare() made: a firing
     * snapshot needs no Breakpoint.
     *
     * @return array{CaptureClaim, int}
     */
    public function claimDefinition(string $key, string $fingerprint, int $hits, int $recorded = 0): array
    {
        set_error_handler(static fn(): bool => true);
        try {
            $outcome = $this->claimLocked(self::prefix($key, $fingerprint), $hits, $recorded);
        } catch (\Throwable) {
            $outcome = [CaptureClaim::Unavailable, 0];
        } finally {
            restore_error_handler();
        }
        $this->seen[$key] = $outcome;
        return $outcome;
    }

    /** @return array<string, array{CaptureClaim, int}> the last claim of each snapshot in this request, by key */
    public function seen(): array
    {
        return $this->seen;
    }

    /**
     * The keys of the breakpoints, as defined now, whose captures are used
     * up: for the config loading, which should read again only when
     * changeToken() differs from the one it read with.
     *
     * @param list<Breakpoint> $breakpoints
     * @return array<string, true>
     */
    public function usedUp(array $breakpoints): array
    {
        $contents = @file_get_contents($this->path);
        if ($contents === false || $contents === '') {
            return [];
        }
        $usedUp = [];
        foreach ($breakpoints as $breakpoint) {
            if ($breakpoint->type === BreakpointType::Snapshot
                && substr_count($contents, self::prefix($breakpoint->key(), $breakpoint->fingerprint())) >= $breakpoint->hits) {
                $usedUp[$breakpoint->key()] = true;
            }
        }
        return $usedUp;
    }

    /** "INODE:SIZE" of the file, which changes with every claim; null while there is none. */
    public function changeToken(): ?string
    {
        clearstatcache(true, $this->path);
        $stat = @stat($this->path);
        return $stat === false ? null : "{$stat['ino']}:{$stat['size']}";
    }

    /** @return array{CaptureClaim, int} */
    private function claimLocked(string $prefix, int $hits, int $recorded): array
    {
        $line = $prefix . ',"pid":' . getmypid() . ',"time":' . json_encode(microtime(true)) . "}\n";
        if (function_exists('moorlantern_debugger_claim_capture')) {
            // With plain system calls: a snapshot claims while it fires,
            // and the application may have replaced the stream wrapper of
            // plain files.
            [$verdict, $count] = moorlantern_debugger_claim_capture($this->path, $prefix, $line, $hits, $recorded);
            return [[CaptureClaim::Granted, CaptureClaim::UsedUp, CaptureClaim::Busy, CaptureClaim::Unavailable][$verdict],
                $count];
        }
        // Without the extension (nothing fires then; the claims file's
        // readers use this): the same through PHP's file functions. Read
        // from the start, written at the end: after the read, which the lock
        // keeps the end of.
        $handle = fopen($this->path, 'r+b');
        if ($handle === false) {
            return [CaptureClaim::Unavailable, 0];
        }
        try {
            if (!self::tryLock($handle)) {
                return [CaptureClaim::Busy, 0];
            }
            rewind($handle);
            $count = substr_count((string) stream_get_contents($handle), $prefix);
            if ($count >= $hits || $recorded >= $hits) {
                return [CaptureClaim::UsedUp, max($count, $recorded)];
            }
            $lines = str_repeat($line, max(0, $recorded - $count) + 1);
            if (fwrite($handle, $lines) !== strlen($lines) || !fflush($handle)) {
                return [CaptureClaim::Unavailable, 0];
            }
            return [CaptureClaim::Granted, $count + max(0, $recorded - $count) + 1];
        } finally {
            fclose($handle); // releases the lock
        }
    }

    /** @param resource $handle */
    private static function tryLock($handle): bool
    {
        $deadline = hrtime(true) + (int) (self::WAIT_SECONDS * 1e9);
        while (!flock($handle, LOCK_EX | LOCK_NB)) {
            if (hrtime(true) >= $deadline) {
                return false;
            }
            usleep(self::RETRY_MICROSECONDS);
        }
        return true;
    }

    /**
     * The start of the definition's lines: it occurs nowhere else in the
     * file, since a quote inside a JSON string is always escaped.
     */
    private static function prefix(string $key, string $fingerprint): string
    {
        $definition = json_encode(['key' => $key, 'fingerprint' => $fingerprint],
            JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
        return substr($definition, 0, -1);
    }
}
