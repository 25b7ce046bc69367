--TEST--
A logpoint callback that reaches logpoints again fires nothing inside, and the request goes on
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function logged_function() {
    moorlantern_debugger_logpoint('inner'); // as the compile hook places it
    return 'done';
}
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'inner', ['snapshotId' => 'inner']);
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'outer', ['snapshotId' => 'outer',
    'callback' => function (string $level, string $message) {
        echo "callback for $message: same logpoint ", var_export(moorlantern_debugger_logpoint('outer'), true),
            ", other logpoint ", var_export(moorlantern_debugger_logpoint('inner'), true),
            ", function ", logged_function(), "\n";
        // registering its own id again while it runs
        moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'outer again', ['snapshotId' => 'outer']);
    }]);
var_dump(moorlantern_debugger_logpoint('outer'));
var_dump(moorlantern_debugger_logpoint('outer'));
echo logged_function(), "\n";
echo implode(', ', array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
?>
--EXPECT--
callback for outer: same logpoint false, other logpoint false, function done
bool(true)
bool(true)
done
outer again, inner
