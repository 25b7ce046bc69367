--TEST--
Logpoint registration: what is accepted, what is refused, and the one warning of each refusal
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function attempt(string $label, callable $register): void
{
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = str_replace('moorlantern_debugger_add_logpoint(): ', '', $message);
        return true;
    });
    try {
        $result = var_export($register(), true);
    } catch (Throwable $e) {
        $result = get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    echo $label, ' => ', $result, $warnings ? ' [' . implode(' | ', $warnings) . ']' : '', "\n";
}
attempt('no options', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit'));
attempt('options null', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', null));
attempt('logpointId is not an option', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['logpointId' => 5]));
attempt('snapshotId null', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['snapshotId' => null]));
attempt('condition empty string', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['condition' => '']));
attempt('condition rejected', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['condition' => '$x = 1']));
attempt('expressions empty', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['expressions' => []]));
attempt('second expression rejected', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit $0 $1',
    ['snapshotId' => 'rejected', 'condition' => '$x > 1', 'expressions' => ['$a', 'exec("id")']]));
attempt('expression not compiling', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['expressions' => ['$a +']]));
attempt('maxDepth is not an option but harmless', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['maxDepth' => 2]));
attempt('snapshotId not a string', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['snapshotId' => 1]));
attempt('expressions not an array', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['expressions' => 'x']));
attempt('an expression not a string', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['expressions' => [false]]));
attempt('sourceRoot not a string', fn() => moorlantern_debugger_add_logpoint('a.php', 3, 'INFO', 'hit', ['sourceRoot' => []]));
echo "the refused one never fires: "; var_dump(moorlantern_debugger_logpoint('rejected'));

// Two logpoints in one file, and a logpoint and a snapshot sharing an id.
var_dump(moorlantern_debugger_add_logpoint(__FILE__, 3, 'INFO', 'first', ['snapshotId' => 'shared', 'sourceRoot' => '']));
var_dump(moorlantern_debugger_add_logpoint(__FILE__, 4, 'WARN', 'second', ['snapshotId' => 'other', 'sourceRoot' => '']));
var_dump(moorlantern_debugger_add_snapshot(__FILE__, 3, ['snapshotId' => 'shared', 'sourceRoot' => '']));
var_dump(moorlantern_debugger_logpoint('shared'), moorlantern_debugger_logpoint('other'), moorlantern_debugger_snapshot('shared'));
foreach (moorlantern_debugger_list_logpoints() as $message) {
    echo $message['level'], ' ', $message['message'], ' ', $message['filename'] === '/' . __FILE__ ? 'path ok' : $message['filename'], "\n";
}
echo count(moorlantern_debugger_list_snapshots()), " snapshot\n";
?>
--EXPECT--
no options => true
options null => TypeError: moorlantern_debugger_add_logpoint(): Argument #5 ($options) must be of type array, null given
logpointId is not an option => true
snapshotId null => true
condition empty string => true
condition rejected => false [Condition contains invalid operations]
expressions empty => true
second expression rejected => false [Condition contains invalid operations]
expression not compiling => false [Unable to compile condition.]
maxDepth is not an option but harmless => true
snapshotId not a string => false [Option "snapshotId" must be a string.]
expressions not an array => false [Option "expressions" must be an array.]
an expression not a string => false [Option "expressions" must be an array of strings.]
sourceRoot not a string => false [Option "sourceRoot" must be a string.]
the refused one never fires: bool(false)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
INFO first path ok
WARN second path ok
1 snapshot
