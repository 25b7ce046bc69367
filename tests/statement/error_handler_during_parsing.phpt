--TEST--
An error handler that throws is set aside while a condition or expression is parsed and compiled
--DESCRIPTION--
"${a}" is deprecated syntax, which the compiler reports. A handler that
throws while the engine parses or compiles would leave it with an exception
it does not expect; the report takes the engine's own way instead.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
error_reporting=-1
display_errors=1
--FILE--
<?php
set_error_handler(function (int $type, string $message) {
    throw new ErrorException("handler: $message");
});
var_dump(moorlantern_debugger_valid_statement('"${a}"'));
var_dump(moorlantern_debugger_valid_statement('("${a}") ?: (!($o))'));
$a = 'x';
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'a is $0', ['snapshotId' => 'lp',
    'condition' => '"${a}" === "x"', 'expressions' => ['"${a}!"']]);
var_dump(moorlantern_debugger_logpoint('lp'));
echo implode("\n", array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
try {
    trigger_error('after', E_USER_NOTICE);
} catch (ErrorException $e) {
    echo $e->getMessage(), "\n";
}
?>
--EXPECT--
bool(true)
bool(true)
bool(true)
a is x!
handler: after
