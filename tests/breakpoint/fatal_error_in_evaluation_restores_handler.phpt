--TEST--
A fatal error inside an evaluation ends the request as the engine ends it, naming the application's memory_limit, and the application's error handler is back for its shutdown functions
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator and its limit');
?>
--INI--
memory_limit=32M
display_errors=1
html_errors=0
moorlantern_debugger.max_time=100000
moorlantern_debugger.function_whitelist=app_allocate
--FILE--
<?php
set_error_handler(function (int $level, string $message) {
    echo "application's handler: $message\n";
    return true;
});
register_shutdown_function(function () {
    trigger_error('from a shutdown function', E_USER_NOTICE);
});
// A function the site allowed: its own code runs, past any guard.
function app_allocate(): string
{
    return str_repeat('x', 1 << 30);
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'huge', 'expressions' => ['app_allocate()']]);
moorlantern_debugger_snapshot('huge');
echo "not reached\n";
?>
--EXPECTF--
Fatal error: Allowed memory size of 33554432 bytes exhausted %S(tried to allocate %d bytes) in %s on line %d
application's handler: from a shutdown function
