<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * The console's token: made at its first start, kept in a file that only
 * its owner may read or write (0600, in a folder of mode 0700), as ssh
 * keeps a key. Whoever has it can read every variable of the application.
 */
final class Token
{
    /** The token in $file, made first when there is none. */
    public static function ensure(string $file): string
    {
        $folder = dirname($file);
        if (!is_dir($folder) && !@mkdir($folder, 0700, true) && !is_dir($folder)) {
            throw new \RuntimeException("cannot make the folder $folder for the console's token");
        }
        if (!is_file($file)) {
            $token = bin2hex(random_bytes(24));
            $temporary = "$folder/.token." . bin2hex(random_bytes(6));
            $old = umask(0077);
            try {
                if (@file_put_contents($temporary, "$token\n", LOCK_EX) === false || !@chmod($temporary, 0600)) {
                    throw new \RuntimeException("cannot write the console's token to $folder");
                }
            } finally {
                umask($old);
            }
            // Another console that started at the same moment keeps its token.
            if (!@link($temporary, $file)) {
                clearstatcache(true, $file);
            }
            @unlink($temporary);
        }
        return self::read($file) ?? throw new \RuntimeException("cannot read the console's token from $file");
    }

    /** The token, or null when the file is missing or others than its owner may read or write it. */
    public static function read(string $file): ?string
    {
        clearstatcache(true, $file);
        $stat = @stat($file);
        if ($stat === false || ($stat['mode'] & 0077) !== 0) {
            return null;
        }
        $token = trim((string) @file_get_contents($file));
        return strlen($token) >= 32 ? $token : null;
    }

    /** Why the token file is not used, for the launcher to say. */
    public static function problem(string $file): ?string
    {
        clearstatcache(true, $file);
        $stat = @stat($file);
        if ($stat !== false && ($stat['mode'] & 0077) !== 0) {
            return sprintf('the token file %s may be read or written by others than its owner (mode %04o): '
                . 'remove it for a new token, or chmod 600 it', $file, $stat['mode'] & 0777);
        }
        return null;
    }
}
