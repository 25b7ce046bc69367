<?php
/*
 * Entry point of the agent, for auto_prepend_file:
 *
 *     auto_prepend_file = /path/to/agent/bootstrap.php
 *     moorlantern_agent.config = /path/to/breakpoints.json
 *
 * Works without Composer; with Composer, the package's PSR-4 autoloading
 * finds the same classes.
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

\Moorlantern\Agent\Agent::startFromSettings();
