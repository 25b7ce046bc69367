<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Files that several processes and threads write: every access holds an
 * advisory lock on the file itself for its whole duration. A file the
 * agent creates is readable and writable by its owner only (0600): results
 * and state hold the application's data. The warnings of the file
 * functions go to a handler of the agent's, never to the application's,
 * nor to error_get_last(): a failure is a FileError with the reason.
 */
final class LockedFile
{
    public const MODE = 0600;

    /**
     * Opens the file, creating it first, owner only, when it is not there:
     * under a name of its own, its mode set before any byte is in it, then
     * linked to its name, so that no other process ever writes into it
     * while others may still read it.
     *
     * @return resource
     */
    public static function open(string $path, string $mode, string $doing)
    {
        $warning = null;
        set_error_handler(static function (int $level, string $message) use (&$warning): bool {
            $warning = preg_replace('/^\w+\([^)]*\): /', '', $message);
            return true;
        });
        try {
            clearstatcache(true, $path);
            if ($mode !== 'rb' && !file_exists($path)) {
                self::create($path);
            }
            $handle = fopen($path, $mode);
        } finally {
            restore_error_handler();
        }
        if ($handle === false) {
            throw new FileError($path, self::reason($warning, $path), $doing);
        }
        return $handle;
    }

    /** Creates an empty file at $path, owner only, unless another process just did. */
    private static function create(string $path): void
    {
        $temporary = dirname($path) . '/.' . basename($path) . '.' . bin2hex(random_bytes(6));
        $handle = fopen($temporary, 'xb');
        if ($handle === false) {
            return; // fopen() of the file itself says why
        }
        fclose($handle);
        chmod($temporary, self::MODE);
        if (!link($temporary, $path) && !file_exists($path)) {
            rename($temporary, $path); // a file system without hard links
        }
        if (file_exists($temporary)) {
            unlink($temporary);
        }
    }

    /** "Permission denied": the system's reason, from the warning of the call that failed. */
    private static function reason(?string $warning, string $path): string
    {
        if ($warning === null) {
            return 'unknown reason';
        }
        $reason = str_replace(["Failed to open stream: ", $path], '', $warning);
        return trim($reason, " :()") ?: $warning;
    }

    /** Appends the lines in one write, under an exclusive lock. */
    public static function append(string $path, string $lines): void
    {
        if ($lines === '') {
            return;
        }
        self::quietly(static fn() => self::appendNow($path, $lines));
    }

    /**
     * Runs $body with the warnings of the file functions (a full disk's
     * fwrite(), say) going to a handler of the agent's.
     */
    private static function quietly(callable $body): mixed
    {
        set_error_handler(static fn(): bool => true);
        try {
            return $body();
        } finally {
            restore_error_handler();
        }
    }

    private static function appendNow(string $path, string $lines): void
    {
        $handle = self::open($path, 'ab', 'append to');
        try {
            if (!flock($handle, LOCK_EX)) {
                throw new FileError($path, 'the lock was refused', 'lock');
            }
            $written = 0;
            $length = strlen($lines);
            while ($written < $length) {
                $chunk = fwrite($handle, substr($lines, $written));
                if ($chunk === false || $chunk === 0) {
                    throw new FileError($path, 'the write was cut short (is the disk full?)', 'write to');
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
        try {
            $handle = self::open($path, 'rb', 'read');
        } catch (FileError) {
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
        try {
            $handle = self::open($path, 'rb', 'read');
        } catch (FileError) {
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

    /**
     * The file opened for an update and exclusively locked, as it is at its
     * name: one removed while this waited for its lock (RedisReports takes
     * its counts so) is opened again, so that what is written is not lost
     * with it.
     *
     * @return resource
     */
    private static function lockedAtItsName(string $path)
    {
        for ($attempt = 0; ; $attempt++) {
            $handle = self::open($path, 'c+b', 'update');
            if (!flock($handle, LOCK_EX)) {
                fclose($handle);
                throw new FileError($path, 'the lock was refused', 'lock');
            }
            clearstatcache(true, $path);
            $named = stat($path);
            if ($attempt >= 3 || $named !== false && $named['ino'] === fstat($handle)['ino']) {
                return $handle;
            }
            flock($handle, LOCK_UN);
            fclose($handle);
        }
    }

    /** Reads, changes and writes back the JSON object kept in the file, under one exclusive lock. */
    public static function updateJson(string $path, callable $change): array
    {
        return self::quietly(static fn() => self::updateJsonNow($path, $change));
    }

    private static function updateJsonNow(string $path, callable $change): array
    {
        $handle = self::lockedAtItsName($path);
        try {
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
}
