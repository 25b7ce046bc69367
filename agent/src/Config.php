<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The breakpoints file, checked: a JSON object with the breakpoints and,
 * optionally, where results go and how much of each value is written.
 *
 *     {
 *       "sourceRoot": "/var/www/app",
 *       "sink": "/var/log/app/debugger.jsonl",
 *       "limits": {"depth": 3, "items": 16, "string": 1024, "snapshotBytes": 32768},
 *       "secrets": ["password", "api_key"],
 *       "secretValues": ["privateKey", "jwt", "authorization", "password", "token", "/corp-[0-9a-f]{12}/"],
 *       "flushSeconds": 2,
 *       "breakpoints": [
 *         {"type": "snapshot", "id": "slow-order", "file": "src/Order.php", "line": 42,
 *          "condition": "$total > 100", "expressions": ["count($items)"], "maxDepth": 2, "hits": 1},
 *         {"type": "logpoint", "id": "paid", "file": "src/Pay.php", "line": 17,
 *          "level": "INFO", "format": "paid $0 for $1", "expressions": ["$amount", "$order->id"]}
 *       ]
 *     }
 *
 * Left out, the limits are Limits::DEFAULTS, the secrets
 * Limits::DEFAULT_SECRETS and the secret values every kind of
 * SecretValues::KINDS; a "/" starts a pattern of one's own. "flushSeconds"
 * is how often a long request (a worker's unit of work) writes what it
 * collected (Agent::flushDue()). An entry of
 * "breakpoints" that cannot be used is left out and named in $invalid: the
 * others still work.
 */
final class Config
{
    /** The least "snapshotBytes": a snapshot's record without its values must fit. */
    public const MIN_SNAPSHOT_BYTES = 1024;

    /**
     * @param list<Breakpoint> $breakpoints
     * @param list<string> $invalid what is wrong with each entry left out, naming it
     */
    public function __construct(
        public readonly string $path,
        public readonly string $sourceRoot,
        public readonly string $sink,
        public readonly Limits $limits,
        public readonly array $breakpoints,
        public readonly array $invalid = [],
        public readonly float $flushSeconds = Agent::FLUSH_SECONDS,
    ) {
    }

    public static function load(string $path): self
    {
        self::checkWriters($path);
        return self::fromText($path, @file_get_contents($path));
    }

    public static function fromText(string $path, string|false $text): self
    {
        if ($text === false) {
            throw new ConfigError("cannot read the breakpoints file $path");
        }
        try {
            $data = json_decode($text, true, 64, JSON_THROW_ON_ERROR);
        } catch (\JsonException $e) {
            throw new ConfigError("$path is not valid JSON: {$e->getMessage()}");
        }
        return self::fromArray($path, $data);
    }

    /**
     * Whoever can write the breakpoints file can read every variable of the
     * application: as ssh refuses a key file, the agent refuses a file, or
     * a folder holding it, that others than the server's user and root may
     * write (group or world writable, or owned by another user), which could
     * replace it.
     */
    public static function checkWriters(string $path): void
    {
        $user = function_exists('posix_geteuid') ? posix_geteuid() : null;
        foreach ([$path => 'the breakpoints file', dirname($path) => 'its folder'] as $file => $what) {
            clearstatcache(true, $file);
            $stat = @stat($file);
            if ($stat === false) {
                continue; // a file that is not there: reading it says so
            }
            $mode = $stat['mode'] & 0777;
            $problem = match (true) {
                ($mode & 0002) !== 0 => sprintf('anyone may write it (mode %04o)', $mode),
                ($mode & 0020) !== 0 => sprintf('its group may write it (mode %04o)', $mode),
                $user !== null && $stat['uid'] !== 0 && $stat['uid'] !== $user
                    => "it belongs to the user {$stat['uid']}, not to the server's user ($user) or root",
                default => null,
            };
            if ($problem !== null) {
                throw new ConfigError("refused $file, $what: $problem, and whoever can write it can read every variable "
                    . 'of the application; no breakpoints registered');
            }
        }
    }

    public static function fromArray(string $path, mixed $data): self
    {
        if (!is_array($data) || array_is_list($data) && $data !== []) {
            throw new ConfigError("$path: expected a JSON object");
        }
        $sourceRoot = self::string($data, 'sourceRoot', $path, dirname($path));
        $sink = self::string($data, 'sink', $path, self::beside($path, 'results.jsonl'));
        $limits = self::object($data, 'limits', $path);
        $secrets = $data['secrets'] ?? Limits::DEFAULT_SECRETS;
        if (!is_array($secrets) || !array_is_list($secrets) || array_filter($secrets, fn($s) => !is_string($s))) {
            throw new ConfigError("$path: \"secrets\" must be a list of strings");
        }
        $values = [];
        foreach (Limits::DEFAULTS as $name => $default) {
            $values[$name] = self::positive($limits, $name, "$path: limits", $default);
        }
        if ($values['snapshotBytes'] < self::MIN_SNAPSHOT_BYTES) {
            throw new ConfigError("$path: limits: \"snapshotBytes\" must be at least " . self::MIN_SNAPSHOT_BYTES);
        }
        $limitsObject = new Limits(...$values, secrets: $secrets, secretValues: self::secretValues($data, $path));
        $list = $data['breakpoints'] ?? [];
        if (!is_array($list) || !array_is_list($list)) {
            throw new ConfigError("$path: \"breakpoints\" must be a list");
        }
        $breakpoints = [];
        $invalid = [];
        $ids = [];
        foreach ($list as $i => $entry) {
            $where = 'breakpoint #' . ($i + 1) . (is_array($entry) && is_string($entry['id'] ?? null) ? " \"{$entry['id']}\"" : '');
            try {
                $breakpoint = self::breakpoint($entry, $where, $sourceRoot);
                if (isset($ids[$breakpoint->key()])) {
                    throw new ConfigError("$where: the id is used by breakpoint #{$ids[$breakpoint->key()]} already");
                }
            } catch (ConfigError $e) {
                $invalid[] = $e->getMessage() . '; left out';
                continue;
            }
            $ids[$breakpoint->key()] = $i + 1;
            $breakpoints[] = $breakpoint;
        }
        return new self($path, $sourceRoot, $sink, $limitsObject, $breakpoints, $invalid,
            self::seconds($data, 'flushSeconds', $path, Agent::FLUSH_SECONDS));
    }

    private static function secretValues(array $data, string $path): SecretValues
    {
        $entries = $data['secretValues'] ?? SecretValues::KINDS;
        if (!is_array($entries) || !array_is_list($entries) || array_filter($entries, fn($e) => !is_string($e))) {
            throw new ConfigError("$path: \"secretValues\" must be a list of strings");
        }
        $kinds = [];
        $patterns = [];
        foreach ($entries as $entry) {
            if (str_starts_with($entry, '/')) {
                $error = SecretValues::patternError($entry);
                if ($error !== null) {
                    throw new ConfigError("$path: \"secretValues\": the pattern $entry is not valid: $error");
                }
                $patterns[] = $entry;
            } elseif (in_array($entry, SecretValues::KINDS, true)) {
                $kinds[] = $entry;
            } else {
                throw new ConfigError("$path: \"secretValues\": \"$entry\" is none of " . implode(', ', SecretValues::KINDS)
                    . ' and no pattern (which starts with "/")');
            }
        }
        return new SecretValues($kinds, $patterns);
    }

    /** The file NAME.$suffix in the folder of the breakpoints file NAME.json. */
    public static function beside(string $path, string $suffix): string
    {
        return dirname($path) . '/' . pathinfo($path, PATHINFO_FILENAME) . ".$suffix";
    }

    private static function breakpoint(mixed $entry, string $where, string $sourceRoot): Breakpoint
    {
        if (!is_array($entry)) {
            throw new ConfigError("$where: expected an object");
        }
        $type = BreakpointType::tryFrom(self::string($entry, 'type', $where, BreakpointType::Snapshot->value))
            ?? throw new ConfigError("$where: \"type\" must be \"snapshot\" or \"logpoint\"");
        $id = self::string($entry, 'id', $where);
        if ($id === '') {
            throw new ConfigError("$where: \"id\" must not be empty");
        }
        $file = self::string($entry, 'file', $where);
        if (!str_starts_with($file, '/')) {
            $file = rtrim($sourceRoot, '/') . '/' . $file;
        }
        $line = $entry['line'] ?? null;
        if (!is_int($line) || $line < 1) {
            throw new ConfigError("$where: \"line\" must be a positive integer");
        }
        $expressions = $entry['expressions'] ?? [];
        if (!is_array($expressions) || !array_is_list($expressions) || array_filter($expressions, fn($e) => !is_string($e))) {
            throw new ConfigError("$where: \"expressions\" must be a list of strings");
        }
        $condition = self::string($entry, 'condition', $where, '');
        $format = self::string($entry, 'format', $where, $type === BreakpointType::Logpoint ? null : '');
        return new Breakpoint($type, $id, $file, $line, $condition === '' ? null : $condition, $expressions,
            self::string($entry, 'level', $where, Breakpoint::DEFAULT_LEVEL), $format,
            self::integer($entry, 'maxDepth', $where, Breakpoint::DEFAULT_MAX_DEPTH),
            self::positive($entry, 'hits', $where, Breakpoint::DEFAULT_HITS));
    }

    private static function string(array $data, string $key, string $where, ?string $default = null): string
    {
        if (!array_key_exists($key, $data)) {
            if ($default === null) {
                throw new ConfigError("$where: \"$key\" is missing");
            }
            return $default;
        }
        if (!is_string($data[$key])) {
            throw new ConfigError("$where: \"$key\" must be a string");
        }
        return $data[$key];
    }

    private static function integer(array $data, string $key, string $where, int $default): int
    {
        $value = $data[$key] ?? $default;
        if (!is_int($value)) {
            throw new ConfigError("$where: \"$key\" must be an integer");
        }
        return $value;
    }

    private static function positive(array $data, string $key, string $where, int $default): int
    {
        $value = self::integer($data, $key, $where, $default);
        if ($value < 1) {
            throw new ConfigError("$where: \"$key\" must be at least 1");
        }
        return $value;
    }

    /** A number of seconds above 0, at most an hour. */
    private static function seconds(array $data, string $key, string $where, float $default): float
    {
        $value = $data[$key] ?? $default;
        if (!is_int($value) && !is_float($value) || $value <= 0 || $value > 3600) {
            throw new ConfigError("$where: \"$key\" must be a number of seconds above 0, at most 3600");
        }
        return (float) $value;
    }

    private static function object(array $data, string $key, string $where): array
    {
        $value = $data[$key] ?? [];
        if (!is_array($value) || (array_is_list($value) && $value !== [])) {
            throw new ConfigError("$where: \"$key\" must be an object");
        }
        return $value;
    }
}
