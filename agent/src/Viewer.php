<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** Shows a results file, or the status of the breakpoints, as a person reads it. */
final class Viewer
{
    /** How an unfired hit is counted, by the name of its count. */
    private const UNFIRED = ['conditionFalse' => 'condition false', 'failed' => 'condition failed',
        'skippedTime' => 'skipped: time budget', 'skippedMemory' => 'skipped: memory budget',
        'skippedFiring' => 'skipped: another breakpoint was firing'];

    /**
     * One line per breakpoint of the breakpoints file, in its order: where
     * it was placed or why not, its hits across requests and processes,
     * and when a request last said so. What processes that reported within
     * StatusFolder::IDLE_SECONDS of the latest report see otherwise
     * follows.
     *
     * @param array $folded what the status folder holds (StatusFolder::read())
     */
    public static function status(Config $config, array $folded, RecordedState $recorded): string
    {
        $out = '';
        foreach ($config->breakpoints as $breakpoint) {
            $out .= self::breakpointName($config, $breakpoint) . ': '
                . self::breakpointStatus($breakpoint, $folded[$breakpoint->statusKey()] ?? null)
                . ($breakpoint->type === BreakpointType::Snapshot && $recorded->capturedEnough($breakpoint)
                    ? '; captured ' . self::count($breakpoint->hits, 'time') . ', no longer registered' : '')
                . "\n";
        }
        return $out;
    }

    private static function breakpointName(Config $config, Breakpoint $breakpoint): string
    {
        $root = rtrim($config->sourceRoot, '/') . '/';
        $file = str_starts_with($breakpoint->file, $root) ? substr($breakpoint->file, strlen($root)) : $breakpoint->file;
        return "{$breakpoint->type->value} $breakpoint->id $file:$breakpoint->line";
    }

    private static function breakpointStatus(Breakpoint $breakpoint, ?array $entry): string
    {
        if ($entry === null || !$entry['p']) {
            return 'not reported by any request yet';
        }
        $reports = $entry['p'];
        uasort($reports, fn(array $a, array $b): int => $b['t'] <=> $a['t']);
        $latest = reset($reports);
        $out = self::placement($breakpoint, $latest);
        $elsewhere = [];
        foreach (array_slice($reports, 1) as $report) {
            $placement = self::placement($breakpoint, $report);
            if ($placement !== $out && $report['t'] >= $latest['t'] - StatusFolder::IDLE_SECONDS) {
                $elsewhere[$placement] = ($elsewhere[$placement] ?? 0) + 1;
            }
        }
        foreach ($elsewhere as $placement => $processes) {
            $out .= '; in ' . self::count($processes, 'other process', 'other processes') . ": $placement";
        }
        $counts = array_combine(StatusFolder::COUNTS,
            array_pad(array_slice($entry['n'], 0, count(StatusFolder::COUNTS)), count(StatusFolder::COUNTS), 0));
        if ($counts['hits'] > 0) {
            $out .= '; ' . self::hits($counts);
        } elseif ($latest['s'] === 'placed') {
            $out .= '; not hit';
        }
        $out .= '; last seen ' . self::second($entry['seen']);
        if ($entry['hit'] !== null && (int) $entry['hit'] !== (int) $entry['seen']) {
            $out .= ' (last hit ' . self::second($entry['hit']) . ')';
        }
        return $out;
    }

    private static function placement(Breakpoint $breakpoint, array $report): string
    {
        return match ($report['s'] ?? null) {
            'placed' => 'placed before line ' . ($report['l'] ?? '?') . ' in ' . ($report['in'] ?? 'top-level code'),
            'notCompiled' => "not placed: no file {$report['r']} has been compiled"
                . (isset($report['h']) ? "; a compiled file with that name is {$report['h']}" : ''),
            'noStatement' => "not placed: line $breakpoint->line holds no statement",
            'awaitingCompilation' => 'not placed: waiting for its file to be compiled again',
            'declaresTicks' => 'not placed: its file declares ticks',
            default => 'state ' . json_encode($report['s'] ?? null),
        };
    }

    /** "1,203 hits, 0 fired: condition false" when one reason has them all, else each reason with its count. */
    private static function hits(array $counts): string
    {
        $out = self::count($counts['hits'], 'hit') . ', ' . number_format($counts['fired']) . ' fired'
            . ($counts['expressionFailed'] > 0 ? ' (' . number_format($counts['expressionFailed'])
                . ' with failed expressions, see expressionErrors)' : '');
        $unfired = array_filter(array_intersect_key($counts, self::UNFIRED));
        if (count($unfired) === 1 && $counts['fired'] === 0) {
            return $out . ': ' . self::UNFIRED[array_key_first($unfired)];
        }
        foreach ($unfired as $name => $count) {
            $out .= ', ' . number_format($count) . ' ' . self::UNFIRED[$name];
        }
        return $out;
    }

    private static function count(int $n, string $one, ?string $many = null): string
    {
        return number_format($n) . ' ' . ($n === 1 ? $one : $many ?? "{$one}s");
    }

    private static function second(mixed $time): string
    {
        return date('Y-m-d H:i:s', (int) $time);
    }

    /** @param iterable<string> $lines the results file's lines */
    public static function render(iterable $lines): string
    {
        $out = '';
        foreach ($lines as $number => $line) {
            if (trim($line) === '') {
                continue;
            }
            $record = json_decode($line, true);
            if (!is_array($record) || !isset($record['type'])) {
                $out .= 'line ' . ((int) $number + 1) . ": not a result record\n";
                continue;
            }
            $out .= match ($record['type']) {
                ResultRecords::SNAPSHOT => self::snapshot($record),
                ResultRecords::LOG => self::log($record),
                default => 'line ' . ((int) $number + 1) . ": unknown record type {$record['type']}\n",
            };
        }
        return $out;
    }

    private static function time(mixed $time): string
    {
        $seconds = is_numeric($time) ? (float) $time : 0.0;
        return date('Y-m-d H:i:s', (int) $seconds) . sprintf('.%03d', (int) (fmod($seconds, 1.0) * 1000));
    }

    private static function snapshot(array $record): string
    {
        $out = sprintf("snapshot %s at %s:%d, %s, request %s\n", $record['id'], $record['file'], $record['line'],
            self::time($record['time']), $record['request']);
        foreach ($record['snapshot']['frames'] ?? [] as $i => $frame) {
            $out .= sprintf("  #%d %s  %s:%d\n", $i, $frame['function'] ?? '{main}', $frame['file'], $frame['line']);
            foreach ($frame['locals'] ?? [] as $name => $value) {
                $out .= '       $' . $name . ' = ' . self::value($value) . "\n";
            }
        }
        $expressions = $record['snapshot']['expressions'] ?? [];
        if ($expressions) {
            $out .= "  watch:\n";
            foreach ($expressions as $expression => $value) {
                $out .= "       $expression = " . self::value($value) . "\n";
            }
        }
        return $out;
    }

    private static function log(array $record): string
    {
        return sprintf("log %s [%s] %s:%d %s (%s, request %s)\n", self::time($record['time']), $record['level'],
            $record['file'], $record['line'], $record['message'], $record['id'], $record['request']);
    }

    private static function value(mixed $value): string
    {
        return json_encode($value, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
    }
}
