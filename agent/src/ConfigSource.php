<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Where a request gets its breakpoints and the state file's record, at no
 * cost while neither file changed. The extension looks at the two files at
 * most once a second per process (moorlantern_debugger_file_signature());
 * their signatures name a PHP file in NAME.cache.d/ that returns both as
 * plain arrays, written once by the first request to meet them. The opcode
 * cache keeps its arrays in shared memory, so including it opens, locks and
 * decodes nothing. A new signature names a new file, which no opcode cache
 * has yet, so an edit is seen within the second whatever the opcode cache's
 * revalidation settings.
 *
 * A cache file that is missing, broken or was written by another version of
 * the agent (FORM) is written again; one that cannot be written leaves the
 * request to read the files itself.
 */
final class ConfigSource
{
    /** Changes with the form of the cache files. */
    private const FORM = 'moorlantern_agent:3';
    /** Cache files that no signature has named for this long are removed when another is written. */
    private const STALE_SECONDS = 60;

    public static function load(string $path): Config
    {
        return self::loadWithState($path)[0];
    }

    /** The breakpoints file and the state file as they are now, and whether the breakpoints file was looked at in this call. */
    public static function loadWithState(string $path, ?bool &$looked = null): array
    {
        $looked = true;
        $state = StateFile::beside($path);
        if (!function_exists('moorlantern_debugger_file_signature')) {
            return [Config::load($path), $state->read()];
        }
        $signature = moorlantern_debugger_file_signature($path, $looked);
        if ($signature === false) {
            return [Config::load($path), $state->read()]; // says why it cannot be read
        }
        $stateSignature = moorlantern_debugger_file_signature($state->path);
        $cache = self::cachePath($path, $signature, (string) $stateSignature);
        $cached = self::includeQuietly($cache);
        if (is_array($cached) && ($cached['form'] ?? null) === self::FORM && ($cached['signature'] ?? null) === $signature) {
            return [Config::fromArray($path, $cached['config']), new RecordedState($cached['state'])];
        }
        $text = @file_get_contents($path);
        $config = Config::fromText($path, $text);
        $recorded = $state->readArray();
        self::write($cache, ['form' => self::FORM, 'signature' => $signature,
            'config' => json_decode($text, true), 'state' => $recorded]);
        return [$config, new RecordedState($recorded)];
    }

    /** After this process changed the state file: the next request looks at it again. */
    public static function stateChanged(string $path): void
    {
        if (function_exists('moorlantern_debugger_file_signature')) {
            moorlantern_debugger_file_signature(StateFile::beside($path)->path, $ignored, true);
        }
    }

    public static function cacheFolder(string $path): string
    {
        return Config::beside($path, 'cache.d');
    }

    private static function cachePath(string $path, string $signature, string $stateSignature): string
    {
        return self::cacheFolder($path) . '/' . hash('sha1', self::FORM . "\n$signature\n$stateSignature") . '.php';
    }

    /** What the file returns, or null; nothing it raises reaches the application's handlers. */
    private static function includeQuietly(string $file): mixed
    {
        set_error_handler(static fn(): bool => true);
        try {
            return (static fn() => include $file)();
        } catch (\Throwable) {
            return null;
        } finally {
            restore_error_handler();
        }
    }

    /** Written whole or not at all, readable by the owner only; old cache files go. */
    private static function write(string $file, array $data): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $folder = dirname($file);
            if (!is_dir($folder) && !mkdir($folder, 0700) && !is_dir($folder)) {
                return;
            }
            $temporary = tempnam($folder, '.new');
            if ($temporary === false) {
                return;
            }
            $code = "<?php\n// Written by the moorlantern agent from its breakpoints file; it writes it again when it must.\nreturn "
                . var_export($data, true) . ";\n";
            if (file_put_contents($temporary, $code) !== strlen($code) || !chmod($temporary, 0600) || !rename($temporary, $file)) {
                @unlink($temporary);
                return;
            }
            $now = time();
            foreach (glob("$folder/*.php") ?: [] as $old) {
                if ($old !== $file && $now - (int) @filemtime($old) > self::STALE_SECONDS) {
                    @unlink($old);
                }
            }
        } finally {
            restore_error_handler();
        }
    }
}
