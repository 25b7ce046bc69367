--TEST--
Logpoint registration with arguments and options of every wrong kind: the engine's error or one warning; NUL bytes in level and template are kept
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=1024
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
class Level
{
    public function __toString(): string { return 'NOTICE'; }
}
class Unprintable
{
    public function __toString(): string { throw new RuntimeException('no text'); }
}
$add = 'moorlantern_debugger_add_logpoint';
$huge = str_repeat('m', 4 << 20);
$self = ['$a'];
$self[] = &$self;

echo "-- file name, line and options: the checks of snapshots\n";
attempt('file name with a NUL byte', fn() => $add("a.php\0", 3, 'INFO', 'm'));
attempt('sourceRoot with a NUL byte', fn() => $add('a.php', 3, 'INFO', 'm', ['sourceRoot' => "\0"]));
attempt('file name whose __toString throws', fn() => $add(new Unprintable, 3, 'INFO', 'm'));
attempt('line PHP_INT_MIN', fn() => $add('a.php', PHP_INT_MIN, 'INFO', 'm'));
attempt('line a float past the integers', fn() => $add('a.php', -1e19, 'INFO', 'm'));
attempt('options an object', fn() => $add('a.php', 3, 'INFO', 'm', new ArrayObject([])));
attempt('expressions holding a reference to themselves', fn() => $add('a.php', 3, 'INFO', 'm', ['expressions' => $self]));
attempt('an expression over the length limit', fn() => $add('a.php', 3, 'INFO', 'm', ['expressions' => [str_repeat('1', 65537)]]));
attempt('condition an object', fn() => $add('a.php', 3, 'INFO', 'm', ['condition' => new Level]));
echo "-- level\n";
attempt('null', fn() => $add('a.php', 3, null, 'm'));
attempt('object with __toString', fn() => $add('a.php', 3, new Level, 'm', ['snapshotId' => 'stringable level']));
attempt('object whose __toString throws', fn() => $add('a.php', 3, new Unprintable, 'm'));
attempt('object without __toString', fn() => $add('a.php', 3, new stdClass, 'm'));
attempt('array', fn() => $add('a.php', 3, ['INFO'], 'm'));
attempt('int', fn() => $add('a.php', 3, 7, 'm', ['snapshotId' => 'int level']));
attempt('empty', fn() => $add('a.php', 3, '', 'm', ['snapshotId' => 'empty level']));
attempt('NUL byte', fn() => $add('a.php', 3, "IN\0FO", 'm', ['snapshotId' => 'NUL level']));
attempt('4 MiB', fn() => $add('a.php', 3, $huge, 'm', ['snapshotId' => 'huge level']));
echo "-- format\n";
attempt('null', fn() => $add('a.php', 3, 'INFO', null));
attempt('object whose __toString throws', fn() => $add('a.php', 3, 'INFO', new Unprintable));
attempt('array', fn() => $add('a.php', 3, 'INFO', []));
attempt('float', fn() => $add('a.php', 3, 'INFO', 1.5, ['snapshotId' => 'float format']));
attempt('empty', fn() => $add('a.php', 3, 'INFO', '', ['snapshotId' => 'empty format', 'expressions' => ['1']]));
attempt('NUL bytes around placeholders', fn() => $add('a.php', 3, 'INFO', "\0\$0\0\$1\0", ['snapshotId' => 'NUL format',
    'expressions' => ['"x"', '"y\0z"']]));
attempt('4 MiB of placeholders', fn() => $add('a.php', 3, 'INFO', str_repeat('$0', 2 << 20), ['snapshotId' => 'huge format',
    'expressions' => ['"ab"']]));
attempt('a placeholder past PHP_INT_MAX', fn() => $add('a.php', 3, 'INFO', '$99999999999999999999 $0', ['snapshotId' => 'big key',
    'expressions' => ['1']]));
attempt('one argument too many', fn() => $add('a.php', 3, 'INFO', 'm', [], 1));

echo "-- the messages of what was registered\n";
foreach (['stringable level', 'int level', 'empty level', 'NUL level', 'huge level', 'float format', 'empty format',
          'NUL format', 'huge format', 'big key'] as $id) {
    moorlantern_debugger_logpoint($id);
}
foreach (moorlantern_debugger_list_logpoints() as $message) {
    $shown = array_map(fn($text) => strlen($text) > 100 ? strlen($text) . ' bytes of ' . json_encode(substr($text, 0, 4)) . '...'
        : json_encode($text), [$message['level'], $message['message']]);
    echo implode(' ', $shown), "\n";
}

// A release engine leaves cycles among globals to its allocator at the end
// of the request; without that allocator (a valgrind run) they would leak.
unset($self);
gc_collect_cycles();
?>
--EXPECT--
-- file name, line and options: the checks of snapshots
file name with a NUL byte => false [File name must not contain NUL bytes.]
sourceRoot with a NUL byte => false [Option "sourceRoot" must not contain NUL bytes.]
file name whose __toString throws => RuntimeException: no text
line PHP_INT_MIN => true
line a float past the integers => TypeError: moorlantern_debugger_add_logpoint(): Argument #2 ($line) must be of type int, float given
options an object => TypeError: moorlantern_debugger_add_logpoint(): Argument #5 ($options) must be of type array, ArrayObject given
expressions holding a reference to themselves => false [Option "expressions" must be an array of strings.]
an expression over the length limit => false [Condition is longer than 65536 bytes.]
condition an object => false [Option "condition" must be a string.]
-- level
null => true [Passing null to parameter #3 ($logLevel) of type string is deprecated]
object with __toString => true
object whose __toString throws => RuntimeException: no text
object without __toString => TypeError: moorlantern_debugger_add_logpoint(): Argument #3 ($logLevel) must be of type string, stdClass given
array => TypeError: moorlantern_debugger_add_logpoint(): Argument #3 ($logLevel) must be of type string, array given
int => true
empty => true
NUL byte => true
4 MiB => true
-- format
null => true [Passing null to parameter #4 ($format) of type string is deprecated]
object whose __toString throws => RuntimeException: no text
array => TypeError: moorlantern_debugger_add_logpoint(): Argument #4 ($format) must be of type string, array given
float => true
empty => true
NUL bytes around placeholders => true
4 MiB of placeholders => true
a placeholder past PHP_INT_MAX => true
one argument too many => ArgumentCountError: moorlantern_debugger_add_logpoint() expects at most 5 arguments, 6 given
-- the messages of what was registered
"NOTICE" "m"
"7" "m"
"" "m"
"IN\u0000FO" "m"
4194304 bytes of "mmmm"... "m"
"INFO" "1.5"
"INFO" ""
"INFO" "\u0000x\u0000y\u0000z\u0000"
"INFO" 4194304 bytes of "abab"...
"INFO" "$99999999999999999999 1"
