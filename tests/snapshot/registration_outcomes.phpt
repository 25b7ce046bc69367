--TEST--
Snapshot registration: what is accepted, what is refused, and the one warning of each refusal
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
function attempt(string $label, callable $register): void
{
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = str_replace('moorlantern_debugger_add_snapshot(): ', '', $message);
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

$root = ['sourceRoot' => __DIR__];
attempt('no options', fn() => moorlantern_debugger_add_snapshot('a.php', 3));
attempt('empty options', fn() => moorlantern_debugger_add_snapshot('a.php', 3, []));
attempt('options null', fn() => moorlantern_debugger_add_snapshot('a.php', 3, null));
attempt('every option', fn() => moorlantern_debugger_add_snapshot('a.php', 3, $root + [
    'snapshotId' => 'every', 'condition' => '$x > 1', 'expressions' => ['$x', 'count($a)'],
    'callback' => fn($s) => null, 'maxDepth' => 2]));
attempt('condition empty string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['condition' => '']));
attempt('condition rejected', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['condition' => '$x = 1']));
attempt('condition not compiling', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['condition' => '$x >']));
attempt('maxDepth numeric string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['maxDepth' => '3']));
attempt('maxDepth float', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['maxDepth' => 2.5]));
attempt('expressions with string keys and gaps', fn() => moorlantern_debugger_add_snapshot('a.php', 3,
    ['expressions' => ['b' => '$b', 7 => '$a', 2 => 'strlen($s)']]));
attempt('second expression rejected', fn() => moorlantern_debugger_add_snapshot('a.php', 3,
    ['expressions' => ['$a', '$b = 1', '$c++']]));
attempt('two in one file, first', fn() => moorlantern_debugger_add_snapshot('b.php', 3, $root + ['snapshotId' => 'one']));
attempt('two in one file, second', fn() => moorlantern_debugger_add_snapshot('b.php', 5, $root + ['snapshotId' => 'two']));
attempt('same id again', fn() => moorlantern_debugger_add_snapshot('c.php', 9, $root + ['snapshotId' => 'one']));
attempt('source root with trailing separator', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['sourceRoot' => __DIR__ . '/']));
attempt('digits as id', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['snapshotId' => '123']));
attempt('null options are not given', fn() => moorlantern_debugger_add_snapshot('a.php', 3, [
    'snapshotId' => null, 'condition' => null, 'expressions' => null, 'sourceRoot' => null, 'callback' => null]));
attempt('callback not callable', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['callback' => 'no_such_function']));
$condition = 'strlen($s) > 2';
$byReference = ['condition' => &$condition];
attempt('option held by reference', fn() => moorlantern_debugger_add_snapshot('a.php', 3, $byReference));

// options of the wrong type register nothing
attempt('snapshotId not a string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['snapshotId' => 42]));
attempt('condition not a string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['condition' => ['$x']]));
attempt('sourceRoot not a string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['sourceRoot' => 1.5]));
attempt('expressions not an array', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['expressions' => '$x']));
attempt('an expression not a string', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['expressions' => ['$x', 42]]));
attempt('an expression null', fn() => moorlantern_debugger_add_snapshot('a.php', 3, ['expressions' => [null]]));
?>
--EXPECT--
no options => true
empty options => true
options null => TypeError: moorlantern_debugger_add_snapshot(): Argument #3 ($options) must be of type array, null given
every option => true
condition empty string => true
condition rejected => false [Condition contains invalid operations]
condition not compiling => false [Unable to compile condition.]
maxDepth numeric string => true
maxDepth float => true
expressions with string keys and gaps => true
second expression rejected => false [Condition contains invalid operations]
two in one file, first => true
two in one file, second => true
same id again => true
source root with trailing separator => true
digits as id => true
null options are not given => true
callback not callable => true
option held by reference => true
snapshotId not a string => false [Option "snapshotId" must be a string.]
condition not a string => false [Option "condition" must be a string.]
sourceRoot not a string => false [Option "sourceRoot" must be a string.]
expressions not an array => false [Option "expressions" must be an array.]
an expression not a string => false [Option "expressions" must be an array of strings.]
an expression null => false [Option "expressions" must be an array of strings.]
