<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Where the agent gets its breakpoints. The file is read again only when its
 * modification time changes. With APCu, the parsed file is kept for the
 * process and the time is looked at no more than once a second; without it,
 * each request looks at the time once and reads the file.
 *
 * What APCu keeps outlives the code that stored it: an entry made by another
 * version of the agent's classes, which these may not be able to read back,
 * counts as no entry. The key names the form of the entries, so that
 * versions whose classes differ do not share them.
 */
final class ConfigSource
{
    /** Its number changes with the form of the entries, the classes they hold included. */
    private const KEY = 'moorlantern_agent:2:';

    public static function load(string $path): Config
    {
        if (!self::apcuUsable()) {
            return Config::load($path);
        }
        $now = microtime(true);
        $key = self::KEY . $path;
        $cached = self::fetch($key);
        if ($cached !== null && $now - $cached['checked'] < 1.0) {
            return $cached['config'];
        }
        clearstatcache(true, $path);
        $mtime = @filemtime($path);
        if ($cached !== null && $mtime !== false && $mtime === $cached['mtime']) {
            $cached['checked'] = $now;
            apcu_store($key, $cached);
            return $cached['config'];
        }
        $config = Config::load($path);
        apcu_store($key, ['checked' => $now, 'mtime' => $mtime, 'config' => $config]);
        return $config;
    }

    /** @return array{checked: float, mtime: int|false, config: Config}|null */
    private static function fetch(string $key): ?array
    {
        try {
            $cached = @apcu_fetch($key);
        } catch (\Throwable) {
            return null; // holds objects whose classes have changed since
        }
        return is_array($cached) && ($cached['config'] ?? null) instanceof Config ? $cached : null;
    }

    private static function apcuUsable(): bool
    {
        return function_exists('apcu_enabled') && apcu_enabled();
    }
}
