<?php
/*
 * Loads the agent's classes on first use: Moorlantern\Agent\Name is
 * src/Name.php. The entry point (bootstrap.php), the viewer and the tests
 * use this file, so the agent works without Composer; with Composer, the
 * package's PSR-4 autoloading finds the same classes.
 */
spl_autoload_register(static function (string $class): void {
    $prefix = 'Moorlantern\\Agent\\';
    if (str_starts_with($class, $prefix)) {
        $file = __DIR__ . '/src/' . str_replace('\\', '/', substr($class, strlen($prefix))) . '.php';
        if (is_file($file)) {
            require $file;
        }
    }
});
