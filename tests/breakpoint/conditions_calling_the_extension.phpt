--TEST--
Conditions and expressions that call the extension's own functions (allowed by the setting) register, list and trigger safely while their breakpoint fires
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.function_whitelist=moorlantern_debugger_add_snapshot,moorlantern_debugger_list_snapshots,moorlantern_debugger_snapshot,moorlantern_debugger_valid_statement,moorlantern_debugger_list_logpoints,moorlantern_debugger_logpoint,moorlantern_debugger_add_logpoint
--FILE--
<?php
$x = 5;
// The condition registers a new record under the id of the one firing.
$registered = moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'outer',
    'condition' => 'moorlantern_debugger_add_snapshot("' . __FILE__ . '", 1, ["snapshotId" => "outer", "expressions" => [\'$x * 2\']])'
        . ' && moorlantern_debugger_list_snapshots() === []',
    'expressions' => ['count(moorlantern_debugger_list_snapshots())', 'moorlantern_debugger_snapshot("outer")',
        'moorlantern_debugger_snapshot([])', 'moorlantern_debugger_add_logpoint("f.php", 1, "INFO", "m")',
        'moorlantern_debugger_valid_statement("$x")']]);
echo "registered: ", var_export($registered, true), "\n";
echo "first: ", var_export(moorlantern_debugger_snapshot('outer'), true), "\n";
echo json_encode(array_column(moorlantern_debugger_list_snapshots(), 'evaluatedExpressions', 'id')), "\n";
echo "second, the new record: ", var_export(moorlantern_debugger_snapshot('outer'), true), "\n";
echo json_encode(array_column(moorlantern_debugger_list_snapshots(), 'evaluatedExpressions', 'id')), "\n";

moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'listed $0, itself $1', ['snapshotId' => 'lp',
    'expressions' => ['count(moorlantern_debugger_list_logpoints())', 'moorlantern_debugger_logpoint("lp") ? "fired" : "nothing"']]);
moorlantern_debugger_logpoint('lp');
moorlantern_debugger_logpoint('lp');
echo implode("\n", array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
?>
--EXPECT--
registered: true
first: true
{"outer":{"count(moorlantern_debugger_list_snapshots())":0,"moorlantern_debugger_snapshot(\"outer\")":false,"moorlantern_debugger_snapshot([])":false,"moorlantern_debugger_add_logpoint(\"f.php\", 1, \"INFO\", \"m\")":true,"moorlantern_debugger_valid_statement(\"$x\")":true}}
second, the new record: true
{"outer":{"$x * 2":10}}
listed 0, itself nothing
listed 1, itself nothing
