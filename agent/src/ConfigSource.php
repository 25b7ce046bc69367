<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Where the agent gets its breakpoints. The file is read again only when its
 * modification time changes. With APCu, the parsed file is kept for the
 * process and the time is looked at no more than once a second; without it,
 * each request looks at the time once and reads the file.
 */
final class ConfigSource
{
    private const KEY = 'moorlantern_agent:';

    public static function load(string $path): Config
    {
        if (!self::apcuUsable()) {
            return Config::load($path);
        }
        $now = microtime(true);
        $key = self::KEY . $path;
        $cached = apcu_fetch($key);
        if (is_array($cached) && $now - $cached['checked'] < 1.0) {
            return $cached['config'];
        }
        clearstatcache(true, $path);
        $mtime = @filemtime($path);
        if (is_array($cached) && $mtime !== false && $mtime === $cached['mtime']) {
            $cached['checked'] = $now;
            apcu_store($key, $cached);
            return $cached['config'];
        }
        $config = Config::load($path);
        apcu_store($key, ['checked' => $now, 'mtime' => $mtime, 'config' => $config]);
        return $config;
    }

    private static function apcuUsable(): bool
    {
        return function_exists('apcu_enabled') && apcu_enabled();
    }
}
