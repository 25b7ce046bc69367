<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Files that several processes and threads write: every access holds an
 * advisory lock on the file itself for its whole duration.
 */
final class LockedFile
{
    /** Appends the lines in one write, under an exclusive lock. */
    public static function append(string $path, string $lines): void
    {
        if ($lines === '') {
            return;
        }
        $handle = self::open($path, 'ab');
        if ($handle === false) {
            throw new \RuntimeException("cannot open $path for appending");
        }
        try {
            if (!flock($handle, LOCK_EX)) {
                throw new \RuntimeException("cannot lock $path");
            }
            $written = 0;
            $length = strlen($lines);
            while ($written < $length) {
                $chunk = fwrite($handle, substr($lines, $written));
                if ($chunk === false || $chunk === 0) {
                    throw new \RuntimeException("cannot write to $path");
                }
                $written += $chunk;
            }
            fflush($handle);
            flock($handle, LOCK_UN);
        } finally {
            fclose($handle);
        }
    }

    /** Reads the JSON object kept in the file (an empty one when there is none). */
    public static function readJson(string $path): array
    {
        $handle = self::open($path, 'rb');
        if ($handle === false) {
            return [];
        }
        try {
            flock($handle, LOCK_SH);
            $data = json_decode((string) stream_get_contents($handle), true);
            flock($handle, LOCK_UN);
        } finally {
            fclose($handle);
        }
        return is_array($data) ? $data : [];
    }

    /**
     * Reads the JSON object kept in the file and passes it to $then, which
     * runs while the shared lock is held: whatever changes under the file's
     * exclusive lock stays as it is meanwhile.
     */
    public static function readJsonThen(string $path, callable $then): mixed
    {
        $handle = self::open($path, 'rb');
        if ($handle === false) {
            return $then([]);
        }
        try {
            flock($handle, LOCK_SH);
            $data = json_decode((string) stream_get_contents($handle), true);
            return $then(is_array($data) ? $data : []);
        } finally {
            flock($handle, LOCK_UN);
            fclose($handle);
        }
    }

    /** Reads, changes and writes back the JSON object kept in the file, under one exclusive lock. */
    public static function updateJson(string $path, callable $change): array
    {
        $handle = self::open($path, 'c+b');
        if ($handle === false) {
            throw new \RuntimeException("cannot open $path");
        }
        try {
            if (!flock($handle, LOCK_EX)) {
                throw new \RuntimeException("cannot lock $path");
            }
            $data = json_decode((string) stream_get_contents($handle), true);
            $data = $change(is_array($data) ? $data : []);
            ftruncate($handle, 0);
            rewind($handle);
            fwrite($handle, json_encode($data, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES) . "\n");
            fflush($handle);
            flock($handle, LOCK_UN);
            return $data;
        } finally {
            fclose($handle);
        }
    }

    /**
     * fopen() whose warning goes to a handler of the agent's: neither the
     * application's handler nor error_get_last() learns of it, as @ alone
     * would still let the latter.
     *
     * @return resource|false
     */
    private static function open(string $path, string $mode)
    {
        set_error_handler(static fn(): bool => true);
        try {
            return fopen($path, $mode);
        } finally {
            restore_error_handler();
        }
    }
}
