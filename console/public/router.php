<?php
/*
 * The router of PHP's built-in server for the console: every request,
 * the page's own files too, goes through Moorlantern\Console\Console.
 * bin/moorlantern-console starts the server with it and the settings in
 * its environment; the storage is the agent's files, or its Redis when the
 * file given has "redis".
 */
declare(strict_types=1);

require dirname(__DIR__) . '/src/autoload.php';

use Moorlantern\Console\Console;
use Moorlantern\Console\Request;
use Moorlantern\Console\Settings;

$settings = Settings::fromEnvironment();
(new Console($settings))->handle(Request::fromGlobals())->send();
