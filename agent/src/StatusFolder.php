<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * NAME.status.d/ beside the breakpoints file NAME.json: how each breakpoint
 * fares, from every request of every process.
 *
 * A request appends one line to its process's file HOST.PID.jsonl, in a single
 * write without a lock: its time, its process and, by breakpoint, where the
 * extension placed it (or why not) and this request's counts when it was
 * hit:
 *
 *     {"t": TIME, "p": "HOST.PID", "b": {"logpoint:ID FP": {"s": STATE, "l": LINE, "in": "Class::method",
 *       "r": RESOLVED, "h": HINT, "n": [hits, fired, conditionFalse, failed,
 *       skippedTime, skippedMemory, skippedFiring, expressionFailed]}, ...}}
 *
 * FP names the breakpoint's definition (Breakpoint::fingerprint()), so that
 * an edited breakpoint counts afresh. folded.json holds the lines folded
 * so far, by breakpoint: the totals, when it was last seen and last hit, and
 * the latest report of each process (at most PROCESSES of them):
 *
 *     {"logpoint:ID FP": {"n": [...], "seen": TIME, "hit": TIME|null,
 *       "p": {"HOST.PID": {"t", "s", "l", "in", "r", "h"}, ...}}, ...}
 *
 * Folding is rare: when a process's file passes MAX_BYTES it is renamed to
 * HOST.PID.UNIQUE.full and folded into folded.json, then deleted. When a
 * process starts a file, files idle for IDLE_SECONDS are renamed so too. A
 * renamed file that another process, or another thread of this one, may
 * have been writing to is folded only once GRACE_SECONDS have passed since
 * its last write, by a later fold. So a process without threads has on
 * disk its file alone, about MAX_BYTES at most; one with threads also the
 * files it renamed in the last GRACE_SECONDS and not folded yet; and
 * folded.json has one entry per breakpoint. Renames, folds and deletions
 * all happen under the lock of folded.json, which readers hold shared while
 * they read, and drop the breakpoints that the breakpoints file no longer
 * has.
 *
 * Processes are named by host and pid, HOST.PID: servers that share the
 * folder on a network volume do not mix their processes.
 */
final class StatusFolder
{
    public const MAX_BYTES = 65536;
    public const IDLE_SECONDS = 600;
    public const GRACE_SECONDS = 2;
    public const PROCESSES = 64;
    /**
     * The order of the counts in "n", by the names of the extension's
     * status; a count added later goes at the end, so that lines written
     * before it still read the same.
     */
    public const COUNTS = ['hits', 'fired', 'conditionFalse', 'failed', 'skippedTime', 'skippedMemory', 'skippedFiring',
        'expressionFailed'];

    private const FOLDED = 'folded.json';

    public function __construct(public readonly string $path)
    {
    }

    public static function beside(string $configPath): self
    {
        return new self(Config::beside($configPath, 'status.d'));
    }

    /** HOST.PID, the host's name kept to letters, digits and "-". */
    public static function processName(): string
    {
        return preg_replace('/[^A-Za-z0-9-]/', '_', (string) gethostname()) . '.' . getmypid();
    }

    /** The file this process appends to. */
    public function processFile(): string
    {
        return "$this->path/" . self::processName() . '.jsonl';
    }

    /** This process has written a line in the current second (of $now) already. */
    public function wroteInSecondOf(float $now): bool
    {
        $file = $this->processFile();
        clearstatcache(true, $file);
        return is_file($file) && filemtime($file) >= (int) $now;
    }

    /**
     * Appends one line to this process's file in a single write, creating
     * the folder (0700) when there is none; folds when the file has just
     * passed its bound, or has just been started. The caller's error
     * handler takes the warnings of the file functions.
     *
     * @param list<string> $current the status keys (Breakpoint::statusKey()) of the breakpoints the breakpoints file has now
     */
    public function append(string $line, array $current): void
    {
        $file = $this->processFile();
        if (!is_dir($this->path)) {
            mkdir($this->path, 0700);
        }
        try {
            $handle = LockedFile::open($file, 'ab', 'append to');
        } catch (FileError $e) {
            // Named by the folder: one message for all processes.
            throw new \RuntimeException("cannot append to a file in $this->path: $e->reason");
        }
        try {
            $written = fwrite($handle, $line);
            $size = fstat($handle)['size'] ?? 0;
        } finally {
            fclose($handle);
        }
        if ($written !== strlen($line)) {
            throw new \RuntimeException("cannot write to a file in $this->path");
        }
        if ($size > self::MAX_BYTES) {
            $this->fold($current, $file);
        } elseif ($size === strlen($line)) {
            $this->fold($current);
        }
    }

    /**
     * Under the lock of folded.json: renames $full (when given) and idle
     * files for folding, folds the renamed files whose grace has passed and
     * drops the breakpoints not in $current.
     *
     * @param list<string> $current status keys, as for append()
     */
    public function fold(array $current, ?string $full = null): void
    {
        LockedFile::updateJson("$this->path/" . self::FOLDED, function (array $folded) use ($current, $full): array {
            $now = time();
            $mine = self::processName() . '.';
            clearstatcache();
            foreach (glob("$this->path/*.jsonl") ?: [] as $file) {
                $mtime = filemtime($file);
                if ($mtime !== false && $now - $mtime > self::IDLE_SECONDS) {
                    rename($file, $this->renamed($file));
                }
            }
            // Another thread of this process may have renamed it since.
            if ($full !== null && filesize($full) > self::MAX_BYTES) {
                rename($full, $this->renamed($full));
            }
            foreach (glob("$this->path/*.full") ?: [] as $file) {
                $mtime = filemtime($file);
                // Threads of this process may be writing to a file of its
                // own that it renamed: it waits for its grace like the
                // others'. A process without threads is its file's only writer.
                $waits = PHP_ZTS || !str_starts_with(basename($file), $mine);
                if ($mtime === false || $waits && $now - $mtime < self::GRACE_SECONDS) {
                    continue;
                }
                $folded = self::foldLines($folded, file($file) ?: []);
                unlink($file);
            }
            return self::prune(array_intersect_key($folded, array_flip($current)));
        });
    }

    /** Everything the folder holds, folded, as folded.json has it; read under its shared lock. */
    public function read(): array
    {
        $folded = "$this->path/" . self::FOLDED;
        return LockedFile::readJsonThen($folded, function (array $folded): array {
            foreach ([...glob("$this->path/*.full") ?: [], ...glob("$this->path/*.jsonl") ?: []] as $file) {
                $folded = self::foldLines($folded, @file($file) ?: []);
            }
            return $folded;
        });
    }

    /**
     * Adds the lines' counts to the totals and keeps each process's latest
     * report; lines that are not whole (a write cut short) are passed over.
     *
     * @param iterable<string> $lines
     */
    public static function foldLines(array $folded, iterable $lines): array
    {
        foreach ($lines as $text) {
            $line = json_decode($text, true);
            if (!is_array($line) || !is_numeric($line['t'] ?? null) || !is_array($line['b'] ?? null)) {
                continue;
            }
            $time = (float) $line['t'];
            $pid = (string) ($line['p'] ?? '?');
            foreach ($line['b'] as $key => $report) {
                if (!is_array($report)) {
                    continue;
                }
                $entry = $folded[$key] ?? ['n' => array_fill(0, count(self::COUNTS), 0), 'seen' => $time, 'hit' => null, 'p' => []];
                $counts = $report['n'] ?? null;
                if (is_array($counts)) {
                    foreach (array_keys(self::COUNTS) as $i) {
                        $entry['n'][$i] = ($entry['n'][$i] ?? 0) + (int) ($counts[$i] ?? 0);
                    }
                    if ($counts[0] ?? 0) {
                        $entry['hit'] = max($entry['hit'] ?? $time, $time);
                    }
                }
                $entry['seen'] = max($entry['seen'], $time);
                if ($time >= ($entry['p'][$pid]['t'] ?? 0)) {
                    unset($report['n']);
                    $entry['p'][$pid] = ['t' => $time] + $report;
                }
                $folded[$key] = $entry;
            }
        }
        return $folded;
    }

    /** Keeps the latest PROCESSES reports of each breakpoint. */
    private static function prune(array $folded): array
    {
        foreach ($folded as &$entry) {
            if (count($entry['p']) > self::PROCESSES) {
                uasort($entry['p'], fn(array $a, array $b): int => $b['t'] <=> $a['t']);
                $entry['p'] = array_slice($entry['p'], 0, self::PROCESSES, true);
            }
        }
        unset($entry);
        return $folded;
    }

    private function renamed(string $file): string
    {
        return "$this->path/" . basename($file, '.jsonl') . '.' . bin2hex(random_bytes(4)) . '.full';
    }
}
