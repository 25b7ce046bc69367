--TEST--
Between units of work breakpoints are registered again, changed or removed, as at request start
--DESCRIPTION--
A worker's code is compiled once, with the logpoint "l" placed. Registered
again in a later unit with another message, "l" keeps its place and says
the new message; removed with the rest (keepBreakpoints false), its call
does nothing; a breakpoint new to a line the running code lacks is
awaiting compilation. A unit cannot end from inside a firing: the warning
goes to the callback's caller, the firing completes.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
$file = sys_get_temp_dir() . '/mld_units_' . getmypid() . '.php';
file_put_contents($file, "<?php\nfunction work(\$job) {\n    \$done = \$job;\n    return \$done;\n}\n");
register_shutdown_function(fn() => unlink($file));

function show(string $what, array $unit): void
{
    echo "$what: ", json_encode(array_column($unit['messages'], 'message')), "; ", implode(', ', array_map(
        fn($s) => "$s[id] $s[state] at $s[placedLine] hits $s[hits]", $unit['status'])), "\n";
}

moorlantern_debugger_add_logpoint($file, 3, 'INFO', 'first $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
require $file;
work(1);
show('unit 1', moorlantern_debugger_end_unit());

moorlantern_debugger_add_logpoint($file, 3, 'INFO', 'second $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
work(2);
show('unit 2, registered again', moorlantern_debugger_end_unit());

moorlantern_debugger_add_logpoint($file, 3, 'INFO', 'third $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
work(3);
show('unit 3, then all removed', moorlantern_debugger_end_unit(false));
work(4);
echo "after removal: hits ", moorlantern_debugger_request_hits(), ", status ", json_encode(moorlantern_debugger_breakpoint_status()), "\n";
show('unit 4', moorlantern_debugger_end_unit());

moorlantern_debugger_add_logpoint($file, 3, 'INFO', 'back $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
moorlantern_debugger_add_logpoint($file, 4, 'INFO', 'new', ['snapshotId' => 'm']);
work(5);
show('unit 5, with one new', moorlantern_debugger_end_unit());

moorlantern_debugger_add_logpoint($file, 3, 'INFO', 'from a callback', ['snapshotId' => 'l', 'callback' => function () {
    var_dump(moorlantern_debugger_end_unit());
}]);
work(6);
show('unit 6', moorlantern_debugger_end_unit());
?>
--EXPECTF--
unit 1: ["first 1"]; l placed at 3 hits 1
unit 2, registered again: ["second 2"]; l placed at 3 hits 1
unit 3, then all removed: ["third 3"]; l placed at 3 hits 1
after removal: hits 1, status []
unit 4: []; 
unit 5, with one new: ["back 5"]; l placed at 3 hits 1, m awaitingCompilation at  hits 0

Warning: moorlantern_debugger_end_unit(): A unit of work cannot end while a breakpoint fires. in %s on line %d
bool(false)
unit 6: []; l placed at 3 hits 1, m awaitingCompilation at  hits 0
