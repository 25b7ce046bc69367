--TEST--
Wrong arguments raise the engine's own errors
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
$calls = [
    fn() => moorlantern_debugger_valid_statement(),
    fn() => moorlantern_debugger_valid_statement([]),
    fn() => moorlantern_debugger_valid_statement('1', '2'),
    fn() => moorlantern_debugger_snapshot(),
    fn() => moorlantern_debugger_logpoint(new stdClass),
    fn() => moorlantern_debugger_add_snapshot('f.php'),
    fn() => moorlantern_debugger_add_snapshot('f.php', 'x'),
    fn() => moorlantern_debugger_add_snapshot('f.php', 1, null),
    fn() => moorlantern_debugger_add_logpoint('f.php', 1, 'INFO'),
];
foreach ($calls as $call) {
    try {
        var_dump($call());
    } catch (Error $e) {
        echo get_class($e), ': ', $e->getMessage(), "\n";
    }
}
// Scalars are converted to the statement string as usual.
var_dump(moorlantern_debugger_valid_statement(42));
?>
--EXPECT--
ArgumentCountError: moorlantern_debugger_valid_statement() expects exactly 1 argument, 0 given
TypeError: moorlantern_debugger_valid_statement(): Argument #1 ($statement) must be of type string, array given
ArgumentCountError: moorlantern_debugger_valid_statement() expects exactly 1 argument, 2 given
ArgumentCountError: moorlantern_debugger_snapshot() expects exactly 1 argument, 0 given
TypeError: moorlantern_debugger_logpoint(): Argument #1 ($logpointId) must be of type string, stdClass given
ArgumentCountError: moorlantern_debugger_add_snapshot() expects at least 2 arguments, 1 given
TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, string given
TypeError: moorlantern_debugger_add_snapshot(): Argument #3 ($options) must be of type array, null given
ArgumentCountError: moorlantern_debugger_add_logpoint() expects at least 4 arguments, 3 given
bool(true)
