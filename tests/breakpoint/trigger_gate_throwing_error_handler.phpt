--TEST--
An error handler that throws on warnings never throws into the application from a breakpoint
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
set_error_handler(function (int $level, string $message) {
    echo "handler: $message\n";
    throw new ErrorException($message);
});
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'broken condition', 'condition' => 'const X = 1']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'warning condition', 'condition' => '$undefined > 1']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'callback throws', 'maxDepth' => -1,
    'callback' => function () { throw new RuntimeException('agent bug'); }]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'expression warns', 'maxDepth' => -1,
    'expressions' => ['$undefined', '1 + 1']]);
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'm', ['snapshotId' => 'not callable', 'callback' => 'no_such_function']);
foreach (['broken condition', 'warning condition', 'callback throws', 'expression warns'] as $id) {
    try {
        $fired = moorlantern_debugger_snapshot($id);
        echo "$id: ", var_export($fired, true), ", nothing thrown\n";
    } catch (Throwable $e) {
        echo "$id: the application caught ", get_class($e), "\n";
    }
}
try {
    $fired = moorlantern_debugger_logpoint('not callable');
    echo "not callable: ", var_export($fired, true), ", nothing thrown\n";
} catch (Throwable $e) {
    echo "not callable: the application caught ", get_class($e), "\n";
}
restore_error_handler();
echo json_encode(moorlantern_debugger_list_snapshots()[0]['evaluatedExpressions']), "\n";
?>
--EXPECT--
broken condition: false, nothing thrown
warning condition: false, nothing thrown
handler: moorlantern_debugger_snapshot(): Error running snapshot callback.
callback throws: true, nothing thrown
expression warns: true, nothing thrown
handler: moorlantern_debugger_logpoint(): Error running logpoint callback.
not callable: true, nothing thrown
{"$undefined":null,"1 + 1":2}
