--TEST--
Trigger gate: a firing that frees more than it takes charges no memory
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
// Without the engine's allocator (run-tests.php -m) memory use reads as 0.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator to measure memory');
?>
--INI--
moorlantern_debugger.max_memory=0
moorlantern_debugger.max_time=1000
--FILE--
<?php
$big = str_repeat('x', 4 << 20);
// No locals: a captured local would keep the string alive.
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'frees', 'maxDepth' => -1, 'callback' => function () {
    unset($GLOBALS['big']);
}]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'b']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'c']);
echo "firing that frees 4 MiB: "; var_dump(moorlantern_debugger_snapshot('frees'));
echo "next: "; var_dump(moorlantern_debugger_snapshot('b'));
echo "after a firing that grew memory: "; var_dump(moorlantern_debugger_snapshot('c'));
?>
--EXPECT--
firing that frees 4 MiB: bool(true)
next: bool(true)
after a firing that grew memory: bool(false)
