<?php
declare(strict_types=1);

namespace Moorlantern\Agent\Dev;

/**
 * Runs the agent's tests, the .phpt files of the repository's tests/agent/
 * and tests/fleet/ (the Redis mode's, skipped without redis-server),
 * with the engine's run-tests.php and the extension loaded, under the PHP
 * that runs this:
 *
 *     composer test                     (in agent/)
 *     composer test -- -j4 ../tests/agent/viewer_output.phpt
 *     php dev/run-tests.php [ARGUMENTS]
 *
 * Arguments go to run-tests.php: its options, and tests or folders to run in
 * place of tests/agent/ and tests/fleet/.
 *
 * The extension is $MLD_EXTENSION (the path of a moorlantern_debugger.so)
 * when that is set, else the build of `phpize && ./configure && make` at the
 * top of the repository (modules/moorlantern_debugger.so), else the one
 * installed in the engine's extension folder. It is loaded from a folder of
 * its own, with the engine's opcache.so, apcu.so, redis.so and igbinary.so
 * beside it for the tests that need them (a test whose extension is missing
 * is skipped).
 *
 * run-tests.php is $MLD_RUN_TESTS when that is set, else the one that the
 * engine's development files put beside its extensions (Debian's php8.2-dev:
 * /usr/lib/php/20220829/build/run-tests.php; an engine built from source:
 * PREFIX/lib/php/build/run-tests.php).
 */
final class SuiteRunner
{
    private const MODULE = 'moorlantern_debugger.so';

    /** @param list<string> $arguments for run-tests.php; returns its exit status */
    public static function run(array $arguments): int
    {
        $root = dirname(__DIR__, 2);
        $module = self::find('MLD_EXTENSION', ["$root/modules/" . self::MODULE, PHP_EXTENSION_DIR . '/' . self::MODULE],
            'build the extension (phpize && ./configure && make at the top of the repository)');
        $runner = self::find('MLD_RUN_TESTS',
            [PHP_EXTENSION_DIR . '/build/run-tests.php', dirname(PHP_EXTENSION_DIR, 2) . '/build/run-tests.php'],
            "install the engine's development files (php8.2-dev)");
        if ($module === null || $runner === null) {
            return 2;
        }
        if (!array_filter($arguments, static fn(string $argument) => !str_starts_with($argument, '-') && file_exists($argument))) {
            array_push($arguments, "$root/tests/agent", "$root/tests/fleet");
        }
        $extensions = self::extensionFolder($module);
        try {
            $command = [PHP_BINARY, '-n', $runner, '-n', '-q', '--show-diff', '-d', "extension_dir=$extensions",
                ...$arguments];
            $process = proc_open($command, [STDIN, STDOUT, STDERR], $pipes, null,
                ['TEST_PHP_EXECUTABLE' => PHP_BINARY] + getenv());
            return $process === false ? 2 : proc_close($process);
        } finally {
            foreach (glob("$extensions/*.so") ?: [] as $link) {
                unlink($link);
            }
            rmdir($extensions);
        }
    }

    /**
     * The file the environment variable names, else the first of the candidates that exists.
     *
     * @param list<string> $candidates
     */
    private static function find(string $variable, array $candidates, string $advice): ?string
    {
        $given = getenv($variable);
        if (is_string($given) && $given !== '') {
            if (is_file($given)) {
                return (string) realpath($given);
            }
            fwrite(STDERR, "$variable names no file: $given\n");
            return null;
        }
        foreach ($candidates as $candidate) {
            if (is_file($candidate)) {
                return $candidate;
            }
        }
        fwrite(STDERR, "none of " . implode(', ', $candidates) . ": $advice, or set $variable\n");
        return null;
    }

    /** A fresh folder with the extension and, from the engine's own, the opcode cache, APCu and the redis extension. */
    private static function extensionFolder(string $module): string
    {
        $folder = sys_get_temp_dir() . '/mld_agent_tests_' . getmypid() . '_' . bin2hex(random_bytes(3));
        mkdir($folder, 0755);
        symlink($module, "$folder/" . self::MODULE);
        foreach (['opcache.so', 'apcu.so', 'redis.so', 'igbinary.so'] as $extension) {
            if (is_file(PHP_EXTENSION_DIR . "/$extension")) {
                symlink(PHP_EXTENSION_DIR . "/$extension", "$folder/$extension");
            }
        }
        return $folder;
    }
}
