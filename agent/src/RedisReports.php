<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * What the Redis mode has to say when Redis is not there for it: in the
 * status log beside the configuration file and the PHP error log (Redis may
 * be what cannot be written), each cause once per process and hour, the
 * password never in it. And what was dropped meanwhile, counted per host
 * in a small file of the cache folder, cache.d/redis-dropped.ID.json, and
 * reported to Redis with the next status written once it is back.
 */
final class RedisReports
{
    /** Redis cannot be reached (refused, timed out, authentication refused). */
    public static function away(string $configPath, RedisOptions $options, string $reason): void
    {
        self::sayOnce($configPath, 'error', $options->where() . " cannot be used: $reason; the breakpoints stay as they are "
            . 'and results are dropped (and counted) until it answers again');
    }

    /** The process that found Redis back says so. */
    public static function back(string $configPath, RedisOptions $options): void
    {
        Agent::coldPath();
        StatusLog::beside($configPath)->write('info', $options->where() . ' answers again');
    }

    /** Redis answered $doing with an error: out of memory, a wrong type, no permission. */
    public static function refused(string $configPath, RedisOptions $options, string $doing, string $message): void
    {
        self::sayOnce($configPath, 'error', $options->where() . " refused $doing: " . $options->redact($message));
    }

    /** A capture skipped because its claim could not be made. */
    public static function skipped(string $configPath, RedisOptions $options, string $message): void
    {
        self::sayOnce($configPath, 'skipped', $options->redact($message));
    }

    private static function sayOnce(string $configPath, string $kind, string $message): void
    {
        Agent::coldPath();
        $cause = "redis\0$configPath\0$message\0" . intdiv(time(), 3600);
        if (function_exists('moorlantern_debugger_first_in_process')
            && !moorlantern_debugger_first_in_process('moorlantern_agent:redis:' . hash('xxh128', $cause))) {
            return;
        }
        OperatorLog::once($cause, $message);
        StatusLog::beside($configPath)->write($kind, $message);
    }

    public static function droppedFile(RedisOptions $options): string
    {
        return dirname($options->awayMarker) . '/redis-dropped.' . substr(basename($options->awayMarker), 11) . '.json';
    }

    /** Counts what a request could not write to Redis. */
    public static function drop(RedisOptions $options, int $results, int $statusLines): void
    {
        if ($results === 0 && $statusLines === 0) {
            return;
        }
        $file = self::droppedFile($options);
        set_error_handler(static fn(): bool => true);
        try {
            LockedFile::updateJson($file, static fn(array $d): array => [
                'results' => ($d['results'] ?? 0) + $results,
                'statusLines' => ($d['statusLines'] ?? 0) + $statusLines,
                'since' => $d['since'] ?? microtime(true)]);
            moorlantern_debugger_file_signature($file, $looked, true);
        } catch (\Throwable) {
            // Counted no more; the application goes on.
        } finally {
            restore_error_handler();
        }
    }

    /**
     * The counts of what was dropped on this host, taken (the file is
     * emptied) when there are any: the caller sends them with its writes,
     * and gives them back (drop()) when those fail. The extension's
     * signature says, without a system call most of the time, that there
     * are none.
     *
     * @return array{results: int, statusLines: int, since: float}|null
     */
    public static function takeDropped(RedisOptions $options): ?array
    {
        $file = self::droppedFile($options);
        if (moorlantern_debugger_file_signature($file) === false) {
            return null;
        }
        $taken = null;
        set_error_handler(static fn(): bool => true);
        try {
            LockedFile::updateJson($file, static function (array $d) use (&$taken, $file): array {
                $taken = $d;
                // Under the lock: a count that waits for it finds the file gone, and makes it again.
                @unlink($file);
                return [];
            });
            moorlantern_debugger_file_signature($file, $looked, true);
        } catch (\Throwable) {
            return null;
        } finally {
            restore_error_handler();
        }
        return isset($taken['results']) ? $taken : null;
    }
}
