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
 *       "secrets": ["password", "token"],
 *       "breakpoints": [
 *         {"type": "snapshot", "id": "slow-order", "file": "src/Order.php", "line": 42,
 *          "condition": "$total > 100", "expressions": ["count($items)"], "maxDepth": 2, "hits": 1},
 *         {"type": "logpoint", "id": "paid", "file": "src/Pay.php", "line": 17,
 *          "level": "INFO", "format": "paid $0 for $1", "expressions": ["$amount", "$order->id"]}
 *       ]
 *     }
 *
 * Left out, the limits are Limits::DEFAULTS and the secrets
 * Limits::DEFAULT_SECRETS.
 */
final class Config
{
    /** @param list<Breakpoint> $breakpoints */
    public function __construct(
        public readonly string $path,
        public readonly string $sourceRoot,
        public readonly string $sink,
        public readonly Limits $limits,
        public readonly array $breakpoints,
    ) {
    }

    public static function load(string $path): self
    {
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
     * $trusted: the data was checked before (the agent's cache), so only
     * what the objects need is built.
     */
    public static function fromArray(string $path, mixed $data, bool $trusted = false): self
    {
        if ($trusted) {
            return self::fromChecked($path, $data);
        }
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
        $limitsObject = new Limits(...$values, secrets: array_map('strtolower', $secrets));
        $list = $data['breakpoints'] ?? [];
        if (!is_array($list) || !array_is_list($list)) {
            throw new ConfigError("$path: \"breakpoints\" must be a list");
        }
        $breakpoints = [];
        $ids = [];
        foreach ($list as $i => $entry) {
            $breakpoint = self::breakpoint($entry, "$path: breakpoint #" . ($i + 1), $sourceRoot);
            if (isset($ids[$breakpoint->key()])) {
                throw new ConfigError("$path: breakpoint #" . ($i + 1) . ": the id \"{$breakpoint->id}\" is used twice");
            }
            $ids[$breakpoint->key()] = true;
            $breakpoints[] = $breakpoint;
        }
        return new self($path, $sourceRoot, $sink, $limitsObject, $breakpoints);
    }

    private static function fromChecked(string $path, array $data): self
    {
        $sourceRoot = $data['sourceRoot'] ?? dirname($path);
        $limits = ($data['limits'] ?? []) + Limits::DEFAULTS;
        $limitsObject = new Limits($limits['depth'], $limits['items'], $limits['string'], $limits['snapshotBytes'],
            array_map('strtolower', $data['secrets'] ?? Limits::DEFAULT_SECRETS));
        $breakpoints = [];
        foreach ($data['breakpoints'] ?? [] as $entry) {
            $type = BreakpointType::from($entry['type'] ?? 'snapshot');
            $file = $entry['file'];
            if (!str_starts_with($file, '/')) {
                $file = rtrim($sourceRoot, '/') . '/' . $file;
            }
            $condition = $entry['condition'] ?? '';
            $breakpoints[] = new Breakpoint($type, $entry['id'], $file, $entry['line'], $condition === '' ? null : $condition,
                $entry['expressions'] ?? [], $entry['level'] ?? Breakpoint::DEFAULT_LEVEL, $entry['format'] ?? '',
                $entry['maxDepth'] ?? Breakpoint::DEFAULT_MAX_DEPTH, $entry['hits'] ?? Breakpoint::DEFAULT_HITS);
        }
        return new self($path, $sourceRoot, $data['sink'] ?? self::beside($path, 'results.jsonl'), $limitsObject, $breakpoints);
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

    private static function object(array $data, string $key, string $where): array
    {
        $value = $data[$key] ?? [];
        if (!is_array($value) || (array_is_list($value) && $value !== [])) {
            throw new ConfigError("$where: \"$key\" must be an object");
        }
        return $value;
    }
}
