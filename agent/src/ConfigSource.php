<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The breakpoints file compiled for the extension: a PHP file in
 * NAME.cache.d/ that returns the list moorlantern_debugger_add_breakpoints()
 * takes, with what the end of a request may need, as plain arrays. The
 * opcode cache keeps its arrays in shared memory, so a request that includes
 * it opens, locks and decodes nothing, and hands the list to the extension
 * without a copy.
 *
 * Its name is a hash of the signatures that the extension gives of the
 * breakpoints file, its folder and the claims file
 * (moorlantern_debugger_file_signature(): device, inode, size, modification
 * and change times to the nanosecond, and a hash of the content while it is
 * recent), of the extension's function whitelist, and of FORM. An edit, a
 * chmod of the file or of its folder (the change time), a claim of a
 * snapshot (the claims file grows) all make a new name, which no opcode
 * cache has yet: each is seen within the second the extension keeps a
 * signature, whatever the opcode cache's revalidation settings.
 *
 * The first request to meet a new name writes the file (compile()): it
 * checks who may write the breakpoints file and its folder, validates the
 * file (Config), leaves out the snapshots whose captures are used up and the
 * entries that cannot be used, and says once what it found (the status log).
 * Entries the extension then refuses are left out of the file too, and said
 * once. A breakpoints file that is refused or broken is compiled as well, to
 * its error alone: later requests include it and register nothing, without
 * reading the file again. A compiled file that is missing, broken, or of
 * another version of the agent is written again; one that cannot be written
 * leaves the next request to compile again.
 */
final class ConfigSource
{
    /** Compiled files written this long before another is written are removed then; one still needed is written again. */
    private const STALE_SECONDS = 60;
    /** How far back a compiled file's time is set: the opcode cache does not cache a file modified just now. */
    private const BACKDATED_SECONDS = 10;

    /** The breakpoints file as the request now sees it. */
    public static function load(string $path): Config
    {
        $compiled = Agent::compiled($path);
        if ($compiled === null) {
            throw new ConfigError("cannot read the breakpoints file $path");
        }
        if (isset($compiled['error'])) {
            throw new ConfigError($compiled['error']);
        }
        return Config::fromArray($path, $compiled['config']);
    }

    public static function cacheFolder(string $path): string
    {
        return Config::beside($path, 'cache.d');
    }

    /**
     * Compiles the breakpoints file into $file, named $name, and says what
     * it found once; returns what the file returns.
     */
    public static function compile(string $path, string $file, string $name): array
    {
        // Warnings of the file functions go to a handler of the agent's,
        // never to the application's nor to error_get_last().
        set_error_handler(static fn(): bool => true);
        try {
            return self::compileQuietly($path, $file, $name);
        } finally {
            restore_error_handler();
        }
    }

    private static function compileQuietly(string $path, string $file, string $name): array
    {
        $data = ['form' => Agent::FORM, 'name' => $name];
        try {
            Config::checkWriters($path);
            $text = @file_get_contents($path);
            $redis = RedisSource::configured($path, $text);
            if ($redis !== null) {
                // The breakpoints come from Redis (RedisSource): this file holds where it is.
                $data['redis'] = $redis;
                self::write($file, $data);
                return $data;
            }
            $config = Config::fromText($path, $text);
        } catch (ConfigError $e) {
            // Said once per version of the file, not in every request.
            OperatorLog::once("config\0$path\0" . $e->getMessage(), $e->getMessage());
            RequestLifecycle::reportOnce($path, 'config', $e->getMessage());
            $data['error'] = $e->getMessage();
            self::write($file, $data);
            return $data;
        }
        $recorded = StateFile::beside($path)->read();
        $claims = CaptureClaims::beside($path);
        $usedUp = $claims->usedUp($config->breakpoints);
        $data += ['entries' => [], 'keys' => [], 'snapshots' => [], 'claims' => $claims->path, 'statusKeys' => [],
            'flushSeconds' => $config->flushSeconds, 'config' => json_decode((string) $text, true)];
        foreach ($config->breakpoints as $breakpoint) {
            $data['statusKeys'][$breakpoint->key()] = $breakpoint->statusKey();
        }
        foreach ($config->breakpoints as $breakpoint) {
            $snapshot = $breakpoint->type === BreakpointType::Snapshot;
            if ($snapshot && ($recorded->capturedEnough($breakpoint) || isset($usedUp[$breakpoint->key()]))) {
                continue; // one-shot: captured as often as it asked for
            }
            $data['entries'][] = self::entry($breakpoint, $config->limits);
            $data['keys'][] = $breakpoint->key();
            if ($snapshot) {
                $data['snapshots'][$breakpoint->id] = [$breakpoint->key(), $breakpoint->fingerprint(), $breakpoint->hits,
                    $recorded->capturedCount($breakpoint)];
            }
        }
        if ($data['snapshots'] !== []) {
            $claims->prepare();
        }
        RequestLifecycle::reportInvalid($config, $recorded);
        self::write($file, $data);
        return $data;
    }

    /** After the extension refused some of a compiled file's entries: the file again, without them. */
    public static function leaveOut(Agent $request, array $refusedKeys): void
    {
        $data = $request->compiled;
        $refused = array_flip($refusedKeys);
        $data['entries'] = $data['keys'] = $data['snapshots'] = [];
        foreach ($request->compiled['keys'] as $i => $key) {
            if (isset($refused[$key])) {
                continue;
            }
            $entry = $request->compiled['entries'][$i];
            $data['entries'][] = $entry;
            $data['keys'][] = $key;
            if ($entry['kind'] === BreakpointType::Snapshot->value) {
                $data['snapshots'][$entry['snapshotId']] = $request->compiled['snapshots'][$entry['snapshotId']];
            }
        }
        self::write(self::cacheFolder($request->path) . "/{$data['name']}.php", $data);
    }

    /** The breakpoints file cannot be looked at: said once per version of it, as a bad file is. */
    public static function unreadable(string $path): void
    {
        try {
            Config::load($path);
        } catch (ConfigError $e) {
            OperatorLog::once("config\0$path\0" . $e->getMessage(), $e->getMessage());
            RequestLifecycle::reportOnce($path, 'config', $e->getMessage());
        }
    }

    /** The entry of moorlantern_debugger_add_breakpoints() for the breakpoint. */
    public static function entry(Breakpoint $breakpoint, Limits $limits): array
    {
        // An absolute path names the file alone; joining a source root and
        // a name would cost the extension a new string per request.
        $entry = ['kind' => $breakpoint->type->value, 'line' => $breakpoint->line, 'snapshotId' => $breakpoint->id]
            + (str_starts_with($breakpoint->file, '/') ? ['file' => $breakpoint->file]
                : ['file' => basename($breakpoint->file), 'sourceRoot' => dirname($breakpoint->file)]);
        if ($breakpoint->condition !== null) {
            $entry['condition'] = $breakpoint->condition;
        }
        if ($breakpoint->expressions !== []) {
            $entry['expressions'] = $breakpoint->expressions;
        }
        if ($breakpoint->type === BreakpointType::Snapshot) {
            $entry['maxDepth'] = $breakpoint->maxDepth;
        } else {
            $entry['level'] = $breakpoint->level;
            $entry['format'] = self::redactedFormat($breakpoint, $limits);
        }
        return $entry;
    }

    /**
     * The logpoint's template with each placeholder of an expression named
     * like a secret ("$0" of "$user->password") written as "[redacted]":
     * the value never gets into the message. Placeholders as the extension
     * reads them: "$" and a decimal key without leading zeros, not after
     * another "$".
     */
    private static function redactedFormat(Breakpoint $breakpoint, Limits $limits): string
    {
        $secret = [];
        foreach ($breakpoint->expressions as $i => $expression) {
            if ($limits->isSecret($expression)) {
                $secret[$i] = true;
            }
        }
        if ($secret === []) {
            return $breakpoint->format;
        }
        return (string) preg_replace_callback('/(?<!\$)\$(0|[1-9][0-9]*)/',
            static fn(array $m): string => isset($secret[(int) $m[1]]) && $m[1] === (string) (int) $m[1]
                ? SecretValues::REDACTED : $m[0], $breakpoint->format);
    }

    /** A compiled file of another source (RedisSource), written as this class writes its own. */
    public static function writeCompiled(string $file, array $data): void
    {
        self::write($file, $data);
    }

    /**
     * Written whole or not at all, readable by the owner only, with a time
     * in the past (the opcode cache caches it from the first include); the
     * opcode cache's copy of an earlier file of the name is dropped; old
     * compiled files go.
     */
    private static function write(string $file, array $data): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $folder = dirname($file);
            if (!is_dir($folder) && !mkdir($folder, 0700) && !is_dir($folder)) {
                return;
            }
            $temporary = tempnam($folder, '.new');
            if ($temporary === false) {
                return;
            }
            $code = "<?php\n// Written by the moorlantern agent from its breakpoints file; it writes it again when it must.\nreturn "
                . var_export($data, true) . ";\n";
            $now = time();
            if (file_put_contents($temporary, $code) !== strlen($code) || !chmod($temporary, 0600)
                || !touch($temporary, $now - self::BACKDATED_SECONDS) || !rename($temporary, $file)) {
                @unlink($temporary);
                return;
            }
            if (function_exists('opcache_invalidate')) {
                opcache_invalidate($file, true);
            }
            foreach (glob("$folder/*.php") ?: [] as $old) {
                if ($old !== $file && $now - (int) @filemtime($old) > self::STALE_SECONDS + self::BACKDATED_SECONDS) {
                    @unlink($old);
                }
            }
        } finally {
            restore_error_handler();
        }
    }
}
