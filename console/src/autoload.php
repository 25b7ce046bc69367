<?php
/*
 * Loads the console's classes (Moorlantern\Console\Name is src/Name.php)
 * and the agent's, whose files it reads as the agent writes them.
 */
require_once dirname(__DIR__, 2) . '/agent/autoload.php';

spl_autoload_register(static function (string $class): void {
    $prefix = 'Moorlantern\\Console\\';
    if (str_starts_with($class, $prefix)) {
        $file = __DIR__ . '/' . substr($class, strlen($prefix)) . '.php';
        if (preg_match('/^\w+$/', substr($class, strlen($prefix))) && is_file($file)) {
            require $file;
        }
    }
});
