--TEST--
Trigger gate: max_time 0 lets the first call through, then nothing once time is charged
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=0
--FILE--
<?php
foreach (['a', 'b'] as $id) {
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id]);
}
echo "first call: "; var_dump(moorlantern_debugger_snapshot('a'));
echo "after time was charged: "; var_dump(moorlantern_debugger_snapshot('b'));
// Over budget the arguments are not looked at: no error for wrong ones.
echo "no argument: "; var_dump(moorlantern_debugger_snapshot());
echo "wrong arguments: "; var_dump(moorlantern_debugger_snapshot([], 2, 3));
// The setting is read at every call.
ini_set('moorlantern_debugger.max_time', '1000');
echo "with more time: "; var_dump(moorlantern_debugger_snapshot('b'));
try {
    moorlantern_debugger_snapshot();
} catch (ArgumentCountError $e) {
    echo "within budget: ", $e->getMessage(), "\n";
}
try {
    moorlantern_debugger_snapshot('a', 'b');
} catch (ArgumentCountError $e) {
    echo "within budget: ", $e->getMessage(), "\n";
}
try {
    moorlantern_debugger_snapshot([]);
} catch (TypeError $e) {
    echo "within budget: ", $e->getMessage(), "\n";
}
?>
--EXPECT--
first call: bool(true)
after time was charged: bool(false)
no argument: bool(false)
wrong arguments: bool(false)
with more time: bool(true)
within budget: moorlantern_debugger_snapshot() expects exactly 1 argument, 0 given
within budget: moorlantern_debugger_snapshot() expects exactly 1 argument, 2 given
within budget: moorlantern_debugger_snapshot(): Argument #1 ($snapshotId) must be of type string, array given
