--TEST--
Trigger gate: breakpoints reached while another one fires do nothing, and the outer firing completes
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=reaches_breakpoint
moorlantern_debugger.max_time=1000
--FILE--
<?php
// As the compile hook would place it: a trigger call on the first line.
function reaches_breakpoint(): bool
{
    return moorlantern_debugger_snapshot('inner');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'inner']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'outer', 'callback' => function (array $snapshot) {
    echo "callback for ", $snapshot['id'], "\n";
    echo "  trigger inside the callback: "; var_dump(moorlantern_debugger_snapshot('inner'));
    echo "  function reaching a breakpoint: "; var_dump(reaches_breakpoint());
    echo "  the callback itself again: "; var_dump(moorlantern_debugger_snapshot('outer'));
}]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'guarded',
    'condition' => 'reaches_breakpoint() === false', 'expressions' => ['reaches_breakpoint()']]);

$fired = moorlantern_debugger_snapshot('outer');
echo "outer: "; var_dump($fired);
echo "condition and expression reaching a breakpoint: "; var_dump(moorlantern_debugger_snapshot('guarded'));
$listed = moorlantern_debugger_list_snapshots();
echo "listed: ", implode(', ', array_column($listed, 'id')), "\n";
var_dump($listed[0]['evaluatedExpressions']);
echo "inner, outside any firing: "; var_dump(moorlantern_debugger_snapshot('inner'));
echo "listed: ", implode(', ', array_column(moorlantern_debugger_list_snapshots(), 'id')), "\n";
?>
--EXPECT--
callback for outer
  trigger inside the callback: bool(false)
  function reaching a breakpoint: bool(false)
  the callback itself again: bool(false)
outer: bool(true)
condition and expression reaching a breakpoint: bool(true)
listed: guarded
array(1) {
  ["reaches_breakpoint()"]=>
  bool(false)
}
inner, outside any firing: bool(true)
listed: guarded, inner
