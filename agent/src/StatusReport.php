<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * What one request says of its breakpoints, from the extension's
 * moorlantern_debugger_breakpoint_status(): a line of the status folder
 * (StatusFolder).
 */
final class StatusReport
{
    /**
     * The line's breakpoints, by status key; null when none of the
     * extension's entries is a breakpoint of the agent's.
     *
     * @param list<array> $statuses the extension's entries
     * @param array<string, string> $registered the status keys (Breakpoint::statusKey()) of the agent's breakpoints of this request, by key
     * @return array<string, array>|null
     */
    public static function entries(array $statuses, array $registered): ?array
    {
        $entries = [];
        foreach ($statuses as $status) {
            $statusKey = $registered[($status['kind'] ?? '') . ':' . ($status['id'] ?? '')] ?? null;
            if ($statusKey === null) {
                continue;
            }
            $entry = ['s' => (string) $status['state'], 'l' => $status['placedLine'] ?? null,
                'in' => $status['placedIn'] ?? null, 'r' => (string) ($status['resolvedFilename'] ?? '')];
            if (($status['hits'] ?? 0) > 0) {
                $entry['n'] = array_map(fn(string $name): int => (int) ($status[$name] ?? 0), StatusFolder::COUNTS);
            }
            $entries[$statusKey] = $entry;
        }
        return $entries ?: null;
    }

    /**
     * Entries of two stretches of units in one: the later one's states,
     * the counts of both added together.
     *
     * @param array<string, array> $earlier
     * @param array<string, array> $later
     * @return array<string, array>
     */
    public static function merged(array $earlier, array $later): array
    {
        foreach ($later as $key => $entry) {
            $counts = $earlier[$key]['n'] ?? null;
            if ($counts !== null) {
                foreach ($entry['n'] ?? [] as $i => $count) {
                    $counts[$i] = ($counts[$i] ?? 0) + $count;
                }
                $entry['n'] = $counts;
            }
            $earlier[$key] = $entry;
        }
        return $earlier;
    }

    /** @param array<string, array> $entries */
    public static function hasHits(array $entries): bool
    {
        foreach ($entries as $entry) {
            if (isset($entry['n'])) {
                return true;
            }
        }
        return false;
    }

    /**
     * Gives each breakpoint whose file was never compiled the compiled file
     * of the same name whose path ends most like its own, if any: a
     * breakpoint spelled with one release's path while another's runs.
     *
     * @param array<string, array> $entries
     * @param list<string> $compiled the files the request included
     */
    public static function addHints(array $entries, array $compiled): array
    {
        foreach ($entries as &$entry) {
            if ($entry['s'] === 'notCompiled' && ($hint = self::namesake($entry['r'], $compiled)) !== null) {
                $entry['h'] = $hint;
            }
        }
        unset($entry);
        return $entries;
    }

    /** @param array<string, array> $entries */
    public static function anyNotCompiled(array $entries): bool
    {
        foreach ($entries as $entry) {
            if ($entry['s'] === 'notCompiled') {
                return true;
            }
        }
        return false;
    }

    /** @param list<string> $compiled */
    public static function namesake(string $path, array $compiled): ?string
    {
        $wanted = array_reverse(explode('/', $path));
        $best = null;
        $bestShared = 0;
        foreach ($compiled as $file) {
            if ($file === $path || basename($file) !== $wanted[0]) {
                continue;
            }
            $parts = array_reverse(explode('/', $file));
            $shared = 0;
            while (isset($parts[$shared], $wanted[$shared]) && $parts[$shared] === $wanted[$shared]) {
                $shared++;
            }
            if ($shared > $bestShared) {
                [$best, $bestShared] = [$file, $shared];
            }
        }
        return $best;
    }

    /** The line, JSON of the time, the process and the entries, with its newline. */
    public static function line(float $time, string $process, array $entries): string
    {
        return json_encode(['t' => round($time, 3), 'p' => $process, 'b' => $entries],
            JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE) . "\n";
    }
}
