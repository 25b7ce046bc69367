--TEST--
An error handler run by a registration's warning may free the refused values, register, validate or throw: nothing is used after it, nothing is left behind
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
// The options hold the condition and expressions by reference, so the
// handler's assignments free the very strings being validated.
$expressions = ['$a', '$b = 1', '$c'];
$condition = '$a > 1';
$options = ['snapshotId' => 'same', 'condition' => &$condition, 'expressions' => &$expressions];
set_error_handler(function (int $level, string $message) use (&$expressions, &$condition, &$options) {
    echo "handler: $message\n";
    $expressions = null;
    $condition = null;
    $options = null;
    echo "  registers the same id: ",
        var_export(moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'same', 'expressions' => ['$a']]), true), "\n";
    echo "  validates: ", var_export(moorlantern_debugger_valid_statement('$a > 2'), true), "\n";
    return true;
});
$registered = moorlantern_debugger_add_snapshot(__FILE__, 1, $options);
echo "snapshot registered: ", var_export($registered, true), "\n";
$logpointCondition = '$a = 1';
$logpointOptions = ['snapshotId' => 'logpoint', 'condition' => &$logpointCondition];
$registered = moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'm', $logpointOptions);
echo "logpoint registered: ", var_export($registered, true), "\n";
restore_error_handler();

// A handler that throws turns each warning into the caller's exception.
set_error_handler(function (int $level, string $message) {
    throw new ErrorException($message);
});
$calls = [
    'refused condition' => fn() => moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'thrown', 'condition' => '$a = 1']),
    'option of the wrong type' => fn() => moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'm', ['snapshotId' => 'thrown', 'expressions' => '$a']),
    'NUL byte in the file name' => fn() => moorlantern_debugger_add_snapshot("a.php\0", 1, ['snapshotId' => 'thrown']),
    'null file name' => fn() => moorlantern_debugger_add_logpoint(null, 1, 'INFO', 'm', ['snapshotId' => 'thrown']),
    'float line' => fn() => moorlantern_debugger_add_snapshot('a.php', 1.5, ['snapshotId' => 'thrown']),
    'statement not compiling' => fn() => moorlantern_debugger_valid_statement('$a ='),
    'statement too long' => fn() => moorlantern_debugger_valid_statement(str_repeat(' ', 70000)),
];
foreach ($calls as $label => $call) {
    try {
        echo "$label: ", var_export($call(), true), "\n";
    } catch (ErrorException $e) {
        echo $e->getMessage(), "\n";
    }
}
restore_error_handler();
$a = 5;
echo "fired: same ", var_export(moorlantern_debugger_snapshot('same'), true),
    ", logpoint ", var_export(moorlantern_debugger_logpoint('logpoint'), true),
    ", thrown ", var_export(moorlantern_debugger_snapshot('thrown') || moorlantern_debugger_logpoint('thrown'), true), "\n";
echo json_encode(array_column(moorlantern_debugger_list_snapshots(), 'evaluatedExpressions', 'id')), "\n";
?>
--EXPECT--
handler: moorlantern_debugger_add_snapshot(): Condition contains invalid operations
  registers the same id: true
  validates: true
snapshot registered: false
handler: moorlantern_debugger_add_logpoint(): Condition contains invalid operations
  registers the same id: true
  validates: true
logpoint registered: false
refused condition: moorlantern_debugger_add_snapshot(): Condition contains invalid operations
option of the wrong type: moorlantern_debugger_add_logpoint(): Option "expressions" must be an array.
NUL byte in the file name: moorlantern_debugger_add_snapshot(): File name must not contain NUL bytes.
null file name: moorlantern_debugger_add_logpoint(): Passing null to parameter #1 ($filename) of type string is deprecated
float line: Implicit conversion from float 1.5 to int loses precision
statement not compiling: moorlantern_debugger_valid_statement(): Unable to compile condition.
statement too long: moorlantern_debugger_valid_statement(): Condition is longer than 65536 bytes.
fired: same true, logpoint false, thrown false
{"same":{"$a":5}}
