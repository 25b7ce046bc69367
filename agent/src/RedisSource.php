<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Breakpoints from Redis: the hash PREFIXbreakpoints holds "version" and
 * "document", the breakpoints document as the breakpoints file has it
 * (JSON: "sourceRoot", "limits", "secrets", "secretValues", "breakpoints"),
 * both set at once by moorlantern-ctl, which counts the version up at each
 * change.
 *
 * A process looks at the version at most once a second, in one round trip
 * that also reads the claim counters of the snapshots (RedisClaims): the
 * moment is given by the extension's signature of the mirror file, a copy
 * of the document in the cache folder (cache.d/redis-doc.ID.json, with its
 * version and the snapshots whose captures are used up), looked at once a
 * second per process. The document is read only when the version changed,
 * or when a snapshot's captures became used up; then the mirror is written
 * again (whole, by a rename). The compiled file is named by the mirror's
 * signature, as the file mode's by the breakpoints file's, so that the
 * opcode cache keeps its arrays, and a process whose compiled file is gone
 * compiles it from the mirror without Redis. While Redis is away, the
 * mirror stays as it is: the processes keep the breakpoints they had.
 *
 * So a request that meets no change costs, beyond the file mode's include of
 * the agent's configuration, two signatures kept by the process (the
 * mirror's and the marker of Redis being away) and the include of the
 * compiled file.
 */
final class RedisSource
{
    /** @var array<string, array> the "redis" of each configuration file met in this request, by its path */
    private static array $met = [];

    /** The "redis" of the configuration file as this request met it; null in the file mode. */
    public static function metFor(string $path): ?array
    {
        return self::$met[$path] ?? null;
    }

    /** The classes a firing snapshot needs in the Redis mode, loaded when the request starts. */
    public const FIRING_CLASSES = ['RedisOptions', 'RedisError', 'RedisConnection', 'RedisClaims', 'CaptureClaim'];

    /**
     * What the compiled configuration file keeps of its "redis" object
     * (compiledOptions()); null when it has none, and its breakpoints are
     * its own.
     *
     * @throws ConfigError for a file that is no JSON object or a "redis" that cannot be used
     */
    public static function configured(string $configPath, string|false $text): ?array
    {
        if ($text === false || !str_contains($text, '"redis"')) {
            return null;
        }
        $data = json_decode($text, true);
        if (!is_array($data) || !array_key_exists('redis', $data)) {
            return null; // a broken file: Config says why
        }
        if (isset($data['breakpoints'])) {
            throw new ConfigError("$configPath: \"breakpoints\" come from Redis when \"redis\" is set; "
                . 'place them with moorlantern-ctl');
        }
        return self::compiledOptions($configPath, $data['redis']);
    }

    /**
     * The configuration file's "redis" object as its compiled file keeps it:
     * the options and the paths a request needs before it builds any object.
     */
    public static function compiledOptions(string $configPath, mixed $data): array
    {
        $options = RedisOptions::fromArray($configPath, $data);
        return ['options' => $options->toArray(),
            'mirror' => dirname($options->awayMarker) . '/redis-doc.' . substr(basename($options->awayMarker), 11) . '.json'];
    }

    /**
     * The breakpoints of the Redis document for this request, compiled; the
     * version looked at first when the mirror's second is new. Null when
     * there is no mirror yet (Redis never reached).
     *
     * @param array $local the compiled configuration file, with its "redis"
     */
    public static function compiled(string $path, array $local, ?bool &$compiledNow = null): ?array
    {
        $compiledNow = false;
        self::$met[$path] = $local['redis'];
        $mirror = $local['redis']['mirror'];
        $signature = moorlantern_debugger_file_signature($mirror, $looked);
        if ($looked) {
            self::load(['RedisOptions', 'RedisError', 'RedisConnection', 'RedisReports']);
            $signature = self::lookAtVersion($path, $local, $signature);
        }
        if ($signature === false) {
            return null;
        }
        $name = hash('xxh128', Agent::FORM . "\0redis\0" . $local['name'] . "\0$signature\0"
            . ini_get(Agent::WHITELIST_SETTING));
        // Named as the file mode names its compiled files: ConfigSource::leaveOut() writes it again by its name.
        $file = dirname($mirror) . "/$name.php";
        set_error_handler(static fn(): bool => true);
        ob_start();
        try {
            $compiled = (static fn() => include $file)();
        } catch (\Throwable) {
            $compiled = null;
        } finally {
            ob_end_clean();
            restore_error_handler();
        }
        if (!is_array($compiled) || ($compiled['form'] ?? null) !== Agent::FORM || ($compiled['name'] ?? null) !== $name) {
            Agent::coldPath();
            $compiledNow = true;
            $compiled = self::compile($path, $local, $file, $name);
        }
        if (($compiled['snapshots'] ?? []) !== []) {
            self::load(self::FIRING_CLASSES);
            if ($compiled['redis']['options']['client'] === RedisOptions::PREDIS) {
                try {
                    RedisOptions::loadPredis($compiled['redis']['options']['predis']);
                } catch (\Throwable) {
                    // The claims fail and say so.
                }
            }
        }
        return $compiled;
    }

    /** @param list<string> $names classes of the agent, loaded from their files unless they are already */
    private static function load(array $names): void
    {
        foreach ($names as $name) {
            if (!class_exists(__NAMESPACE__ . "\\$name", false)) {
                require __DIR__ . "/$name.php";
            }
        }
    }

    /**
     * One round trip: the version, and the claim counters of the mirror's
     * snapshots. A new version brings the document; a change writes the
     * mirror again. Returns the mirror's signature as it is now (false for
     * none). Never throws.
     */
    private static function lookAtVersion(string $path, array $local, string|false $signature): string|false
    {
        try {
            $options = RedisOptions::fromCompiled($local['redis']['options']);
            $mirror = $local['redis']['mirror'];
            $connection = RedisConnection::shared($options, true);
            $current = $signature === false ? null : self::readMirror($mirror);
            $counters = array_keys($current['claims'] ?? []);
            $key = $options->key('breakpoints');
            $replies = $connection->call([['HGET', $key, 'version'], ...($counters ? [['MGET', ...$counters]] : [])]);
            if ($replies === false) {
                RedisReports::away($path, $options, $connection->error ?? 'no reply');
                return $signature;
            }
            if (RedisConnection::markBack($options)) {
                RedisReports::back($path, $options);
            }
            $version = $replies[0] instanceof RedisError ? null : (string) $replies[0];
            if ($replies[0] instanceof RedisError) {
                RedisReports::refused($path, $options, 'reading the breakpoints', $replies[0]->message);
                return $signature;
            }
            if ($current === null || $current['version'] !== $version) {
                Agent::coldPath();
                $document = $version === '' ? null : $connection->call([['HGET', $key, 'document']]);
                if ($document === false || ($document[0] ?? null) instanceof RedisError) {
                    return $signature;
                }
                $next = self::mirrorOf($version, (string) ($document[0] ?? ''), $options);
                $counters = array_keys($next['claims']);
                $counts = $counters ? $connection->call([['MGET', ...$counters]]) : [[]];
                if ($counts === false) {
                    return $signature;
                }
                $next['usedUp'] = self::usedUp($next['claims'], $counts[0]);
            } else {
                $next = $current;
                $next['usedUp'] = self::usedUp($current['claims'], $replies[1] ?? []);
            }
            if ($next !== $current) {
                self::writeMirror($mirror, $next);
                return moorlantern_debugger_file_signature($mirror, $looked, true);
            }
        } catch (\Throwable) {
            // The breakpoints stay as they were.
        }
        return $signature;
    }

    /**
     * The mirror of a document: its version and text, and the claim
     * counter of each snapshot (by counter key: the snapshot's key and hits).
     */
    private static function mirrorOf(string $version, string $text, RedisOptions $options): array
    {
        $claims = [];
        $data = json_decode($text, true);
        try {
            $config = Config::fromArray('redis', is_array($data) ? $data : []);
            foreach ($config->breakpoints as $breakpoint) {
                if ($breakpoint->type === BreakpointType::Snapshot) {
                    $claims[RedisClaims::counterKey($options, $breakpoint->key(), $breakpoint->fingerprint())]
                        = [$breakpoint->key(), $breakpoint->hits];
                }
            }
        } catch (ConfigError) {
            // Compiled to its error, said then.
        }
        return ['version' => $version, 'document' => $text, 'claims' => $claims, 'usedUp' => []];
    }

    /** @return list<string> the keys of the snapshots whose counters reached their hits */
    private static function usedUp(array $claims, mixed $counts): array
    {
        $usedUp = [];
        $counts = is_array($counts) ? array_values($counts) : [];
        foreach (array_values($claims) as $i => [$key, $hits]) {
            if ((int) ($counts[$i] ?? 0) >= $hits) {
                $usedUp[] = $key;
            }
        }
        return $usedUp;
    }

    public static function readMirror(string $mirror): ?array
    {
        $data = json_decode((string) @file_get_contents($mirror), true);
        return is_array($data) && isset($data['version'], $data['document'], $data['claims'], $data['usedUp'])
            ? $data : null;
    }

    private static function writeMirror(string $mirror, array $data): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $folder = dirname($mirror);
            if (!is_dir($folder)) {
                mkdir($folder, 0700);
            }
            $temporary = tempnam($folder, '.mirror');
            if ($temporary === false) {
                return;
            }
            $text = json_encode($data, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
            if (file_put_contents($temporary, $text) !== strlen($text) || !chmod($temporary, 0600)
                || !rename($temporary, $mirror)) {
                @unlink($temporary);
            }
        } finally {
            restore_error_handler();
        }
    }

    /**
     * The mirror's document compiled as ConfigSource compiles a breakpoints
     * file, but for the snapshots the mirror says are used up, whose claims
     * go to Redis.
     */
    private static function compile(string $path, array $local, string $file, string $name): array
    {
        set_error_handler(static fn(): bool => true);
        try {
            $mirror = self::readMirror($local['redis']['mirror']);
            $data = ['form' => Agent::FORM, 'name' => $name, 'redis' => $local['redis']];
            $where = RedisOptions::fromCompiled($local['redis']['options'])->key('breakpoints');
            try {
                if ($mirror === null) {
                    throw new ConfigError("the breakpoints of Redis key $where cannot be read");
                }
                $text = $mirror['document'] === '' ? '{}' : $mirror['document'];
                $config = Config::fromText($path, $text);
            } catch (ConfigError $e) {
                $message = "Redis key $where: " . str_replace("$path: ", '', $e->getMessage());
                RequestLifecycle::reportOnce($path, 'redis-document', $message);
                $data['error'] = $message;
                ConfigSource::writeCompiled($file, $data);
                return $data;
            }
            $usedUp = array_flip($mirror['usedUp']);
            $data += ['entries' => [], 'keys' => [], 'snapshots' => [], 'claims' => null, 'statusKeys' => [],
                'config' => json_decode($text, true)];
            foreach ($config->breakpoints as $breakpoint) {
                $data['statusKeys'][$breakpoint->key()] = $breakpoint->statusKey();
            }
            foreach ($config->breakpoints as $breakpoint) {
                $snapshot = $breakpoint->type === BreakpointType::Snapshot;
                if ($snapshot && isset($usedUp[$breakpoint->key()])) {
                    continue; // captured as often as it asked for, across the fleet
                }
                $data['entries'][] = ConfigSource::entry($breakpoint, $config->limits);
                $data['keys'][] = $breakpoint->key();
                if ($snapshot) {
                    $data['snapshots'][$breakpoint->id] = [$breakpoint->key(), $breakpoint->fingerprint(), $breakpoint->hits, 0];
                }
            }
            RequestLifecycle::reportInvalid($config, StateFile::beside($path)->read());
            ConfigSource::writeCompiled($file, $data);
            return $data;
        } finally {
            restore_error_handler();
        }
    }
}
