--TEST--
Trigger gate: max_memory 0 lets breakpoints fire until a firing grew memory; ini_set applies at the next call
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
foreach (['a', 'b', 'c'] as $id) {
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id]);
}
echo "before any charge: "; var_dump(moorlantern_debugger_snapshot('a'));
echo "after a capture grew memory: "; var_dump(moorlantern_debugger_snapshot('b'));
ini_set('moorlantern_debugger.max_memory', '1');
echo "with a budget of 1 MiB: "; var_dump(moorlantern_debugger_snapshot('b'));
ini_set('moorlantern_debugger.max_memory', '0');
echo "back to 0: "; var_dump(moorlantern_debugger_snapshot('c'));
?>
--EXPECT--
before any charge: bool(true)
after a capture grew memory: bool(false)
with a budget of 1 MiB: bool(true)
back to 0: bool(false)
