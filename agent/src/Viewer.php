<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** Shows a results file as a person reads it. */
final class Viewer
{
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
