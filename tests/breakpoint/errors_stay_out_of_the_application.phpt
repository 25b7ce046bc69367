--TEST--
Warnings, notices and deprecations raised by conditions, watch expressions and logpoint expressions never reach the application's handler, output, log or error_get_last(); the agent gets the first one of each expression
--EXTENSIONS--
moorlantern_debugger
--INI--
display_errors=1
log_errors=1
html_errors=0
error_reporting=-1
moorlantern_debugger.max_time=100000
--FILE--
<?php
$log = sys_get_temp_dir() . '/mld_errors_' . getmypid() . '_' . bin2hex(random_bytes(4)) . '.log';
ini_set('error_log', $log);
@trigger_error('the application\'s own notice', E_USER_NOTICE);
$handled = [];
set_error_handler(function (int $level, string $message) use (&$handled) {
    $handled[] = $message;
    return true;
});

$arr = ['a' => 1];
$obj = new stdClass;
$name = 'n';
$cases = [
    'undefined variable' => '$undefined_variable',
    'undefined key' => '$arr["missing"]',
    'undefined property' => '$obj->missing',
    'array to string' => '"x" . $arr',
    'deprecated syntax' => '"${name}"',
    'two warnings' => '$nope1 . $nope2',
    'throws' => '$arr["a"] % 0',
    'no warning' => '$arr["a"] + 1',
];
foreach ($cases as $label => $statement) {
    $id = "s $label";
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'maxDepth' => -1, 'expressions' => [$statement]]);
    moorlantern_debugger_snapshot($id);
    $snapshot = moorlantern_debugger_list_snapshots();
    $snapshot = end($snapshot);
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '[$0]', ['snapshotId' => "l $label", 'expressions' => [$statement]]);
    moorlantern_debugger_logpoint("l $label");
    $messages = moorlantern_debugger_list_logpoints();
    $message = end($messages);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "c $label", 'condition' => $statement]);
    $met = moorlantern_debugger_snapshot("c $label");
    printf("%-18s watch %s | %s\n%-18s log %s | %s\n%-18s condition %s\n",
        $label, var_export($snapshot['evaluatedExpressions'][$statement], true),
        $snapshot['expressionErrors'][$statement] ?? '-',
        '', $message['message'], $message['expressionErrors'][0] ?? '-',
        '', $met ? 'met' : 'not met');
}
restore_error_handler();
echo "handler called: ", count($handled), "\n";
echo "error_get_last: ", error_get_last()['message'], "\n";
echo "error log: ", is_file($log) ? var_export(file_get_contents($log), true) : 'none', "\n";
@unlink($log);
?>
--EXPECT--
undefined variable watch NULL | Warning: Undefined variable $undefined_variable
                   log [null] | Warning: Undefined variable $undefined_variable
                   condition not met
undefined key      watch NULL | Warning: Undefined array key "missing"
                   log [null] | Warning: Undefined array key "missing"
                   condition not met
undefined property watch NULL | Warning: Undefined property: stdClass::$missing
                   log [null] | Warning: Undefined property: stdClass::$missing
                   condition not met
array to string    watch 'xArray' | Warning: Array to string conversion
                   log [xArray] | Warning: Array to string conversion
                   condition met
deprecated syntax  watch 'n' | Deprecated: Using ${var} in strings is deprecated, use {$var} instead
                   log [n] | Deprecated: Using ${var} in strings is deprecated, use {$var} instead
                   condition met
two warnings       watch '' | Warning: Undefined variable $nope1
                   log [] | Warning: Undefined variable $nope1
                   condition not met
throws             watch 'ERROR' | DivisionByZeroError: Modulo by zero
                   log [$0] | DivisionByZeroError: Modulo by zero
                   condition not met
no warning         watch 2 | -
                   log [2] | -
                   condition met
handler called: 0
error_get_last: the application's own notice
error log: none
