<?php
/*
 * Loads the agent's classes on first use: Moorlantern\Agent\Name is
 * src/Name.php. The entry point (bootstrap.php), the viewer and the tests
 * use this file, so the agent works without Composer; with Composer, the
 * package's PSR-4 autoloading finds the same classes.
 */
require_once __DIR__ . '/src/Agent.php';

spl_autoload_register(static function (string $class): void {
    $prefix = 'Moorlantern\\Agent\\';
    if (str_starts_with($class, $prefix)) {
        // Known by name, not by looking for the file: a look per class
        // would be a system call in every request.
        static $classes = null;
        // The integrations with frameworks (src/Integration/) are never
        // loaded by the agent itself: their interfaces are the framework's.
        $classes ??= array_flip([...\Moorlantern\Agent\Agent::CLASSES, 'Integration\\MessengerSubscriber']);
        $name = substr($class, strlen($prefix));
        if (isset($classes[$name])) {
            require __DIR__ . '/src/' . strtr($name, '\\', '/') . '.php';
        }
    }
});
