--TEST--
Snapshot registration with arguments and options of every wrong kind: the engine's error or one warning, and nothing half registered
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
class Named
{
    public function __toString(): string { return 'named.php'; }
}
class Unnameable
{
    public static int $calls = 0;
    public function __toString(): string { self::$calls++; throw new RuntimeException('no name'); }
}
$add = 'moorlantern_debugger_add_snapshot';
$huge = str_repeat('a', 4 << 20);
$deep = [];
$level = &$deep;
for ($i = 0; $i < 10000; $i++) {
    $level['next'] = [];
    $level = &$level['next'];
}
unset($level);
$selfList = ['$a'];
$selfList[] = &$selfList;
$selfOptions = ['snapshotId' => 'self-options'];
$selfOptions['me'] = &$selfOptions;
$optionsAreExpressions = ['snapshotId' => 'options-as-expressions'];
$optionsAreExpressions['expressions'] = &$optionsAreExpressions;
$expression = 'strlen($s)';

echo "-- file name\n";
attempt('null', fn() => $add(null, 3));
attempt('empty', fn() => $add('', 3));
attempt('4 MiB', fn() => $add($huge, 3));
attempt('NUL byte', fn() => $add("a.php\0.txt", 3));
attempt('object with __toString', fn() => $add(new Named, 3));
attempt('object whose __toString throws', fn() => $add(new Unnameable, 3));
attempt('object without __toString', fn() => $add(new stdClass, 3));
attempt('closure', fn() => $add(fn() => 'a.php', 3));
attempt('resource', fn() => $add(STDIN, 3));
echo "-- line\n";
attempt('null', fn() => $add('a.php', null));
attempt('float with a fraction', fn() => $add('a.php', 3.5));
attempt('float past the integers', fn() => $add('a.php', 1e30));
attempt('NAN', fn() => $add('a.php', NAN));
attempt('INF', fn() => $add('a.php', -INF));
attempt('numeric string', fn() => $add('a.php', '12'));
attempt('leading-numeric string', fn() => $add('a.php', '12 apples'));
attempt('non-numeric string', fn() => $add('a.php', 'twelve'));
attempt('bool', fn() => $add('a.php', true));
attempt('array', fn() => $add('a.php', [3]));
attempt('PHP_INT_MAX', fn() => $add('a.php', PHP_INT_MAX));
attempt('PHP_INT_MIN', fn() => $add('a.php', PHP_INT_MIN));
echo "-- options argument\n";
attempt('object', fn() => $add('a.php', 3, new stdClass));
attempt('ArrayObject', fn() => $add('a.php', 3, new ArrayObject(['snapshotId' => 'x'])));
attempt('string', fn() => $add('a.php', 3, 'snapshotId'));
attempt('one argument too many', fn() => $add('a.php', 3, [], []));
attempt('unknown named argument', fn() => $add('a.php', 3, opts: []));
attempt('named arguments in any order', fn() => $add(options: ['snapshotId' => 'named'], line: 3, filename: 'a.php'));
echo "-- snapshotId\n";
attempt('empty', fn() => $add('a.php', 3, ['snapshotId' => '']));
attempt('4 MiB', fn() => $add('a.php', 3, ['snapshotId' => $huge]));
attempt('NUL byte', fn() => $add('a.php', 3, ['snapshotId' => "id\0tail"]));
attempt('object with __toString', fn() => $add('a.php', 3, ['snapshotId' => new Named]));
attempt('object whose __toString throws', fn() => $add('a.php', 3, ['snapshotId' => new Unnameable]));
attempt('float', fn() => $add('a.php', 3, ['snapshotId' => 1.5]));
echo "-- condition\n";
attempt('NUL byte: checked up to it', fn() => $add('a.php', 3, ['condition' => "\$a > 1\0 && exec('id')"]));
attempt('NUL byte first', fn() => $add('a.php', 3, ['condition' => "\0\$a = 1"]));
attempt('object with __toString', fn() => $add('a.php', 3, ['condition' => new Named]));
attempt('object whose __toString throws', fn() => $add('a.php', 3, ['condition' => new Unnameable]));
attempt('65536 bytes', fn() => $add('a.php', 3, ['condition' => str_pad('1', 65536)]));
attempt('65537 bytes', fn() => $add('a.php', 3, ['condition' => str_pad('1', 65537)]));
attempt('8 MiB of terms', fn() => $add('a.php', 3, ['condition' => '$a' . str_repeat(' + $a', 2 << 20)]));
attempt('left-deep under the length limit', fn() => $add('a.php', 3, ['condition' => '$a' . str_repeat('+$a', 5000)]));
echo "-- expressions\n";
attempt('ArrayObject', fn() => $add('a.php', 3, ['expressions' => new ArrayObject(['$a'])]));
attempt('object with __toString among them', fn() => $add('a.php', 3, ['expressions' => ['$a', new Named]]));
attempt('object whose __toString throws among them', fn() => $add('a.php', 3, ['expressions' => [new Unnameable]]));
attempt('a nested list', fn() => $add('a.php', 3, ['expressions' => [['$a']]]));
attempt('a list holding a reference to itself', fn() => $add('a.php', 3, ['expressions' => $selfList]));
attempt('the options array itself, by reference', fn() => $add('a.php', 3, $optionsAreExpressions));
attempt('10000 levels deep', fn() => $add('a.php', 3, ['expressions' => $deep]));
attempt('a reference to a string', fn() => $add('a.php', 3, ['expressions' => [&$expression]]));
attempt('NUL byte', fn() => $add('a.php', 3, ['expressions' => ["\$a\0 = 1"]]));
attempt('8 MiB', fn() => $add('a.php', 3, ['expressions' => ['$a', '"' . str_repeat('x', 8 << 20) . '"']]));
echo "-- sourceRoot\n";
attempt('NUL byte', fn() => $add('a.php', 3, ['sourceRoot' => "/srv\0/app"]));
attempt('4 MiB', fn() => $add('a.php', 3, ['sourceRoot' => $huge]));
attempt('object with __toString', fn() => $add('a.php', 3, ['sourceRoot' => new Named]));
echo "-- maxDepth and callback, taken as they are\n";
attempt('maxDepth PHP_INT_MIN', fn() => $add('a.php', 3, ['maxDepth' => PHP_INT_MIN]));
attempt('maxDepth an array', fn() => $add('a.php', 3, ['maxDepth' => $deep]));
attempt('callback an object that cannot be called', fn() => $add('a.php', 3, ['callback' => new stdClass]));
attempt('callback a list of three', fn() => $add('a.php', 3, ['callback' => [1, 2, 3]]));
echo "-- options arrays of odd shapes\n";
attempt('holding a reference to itself', fn() => $add('a.php', 3, $selfOptions));
attempt('10000 levels deep under another key', fn() => $add('a.php', 3, ['snapshotId' => 'deep-options', 'other' => $deep]));
attempt('100000 other keys', fn() => $add('a.php', 3, array_fill(0, 100000, 'x') + ['snapshotId' => 'wide-options']));
attempt('a list', fn() => $add('a.php', 3, ['id', '$a > 1']));

// A release engine leaves cycles among globals to its allocator at the end
// of the request; without that allocator (a valgrind run) they would leak.
// They go before the snapshots below fire: a snapshot keeps the globals it
// captured until the request ends, after the last collection.
unset($selfList, $selfOptions, $optionsAreExpressions);
gc_collect_cycles();
echo "-- what was registered fires under its own id\n";
echo "a throwing __toString was called ", Unnameable::$calls, " time(s): for the file name only\n";
foreach (["id\0tail", 'id', '', $huge, 'named', 'self-options', 'options-as-expressions', 'deep-options', 'wide-options'] as $id) {
    echo json_encode(strlen($id) > 1000 ? 'the 4 MiB id' : $id), ': ', var_export(moorlantern_debugger_snapshot($id), true), "\n";
}
echo "listed: ", count(moorlantern_debugger_list_snapshots()), "\n";
?>
--EXPECT--
-- file name
null => true [Passing null to parameter #1 ($filename) of type string is deprecated]
empty => true
4 MiB => true
NUL byte => false [File name must not contain NUL bytes.]
object with __toString => true
object whose __toString throws => RuntimeException: no name
object without __toString => TypeError: moorlantern_debugger_add_snapshot(): Argument #1 ($filename) must be of type string, stdClass given
closure => TypeError: moorlantern_debugger_add_snapshot(): Argument #1 ($filename) must be of type string, Closure given
resource => TypeError: moorlantern_debugger_add_snapshot(): Argument #1 ($filename) must be of type string, resource given
-- line
null => true [Passing null to parameter #2 ($line) of type int is deprecated]
float with a fraction => true [Implicit conversion from float 3.5 to int loses precision]
float past the integers => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, float given
NAN => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, float given
INF => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, float given
numeric string => true
leading-numeric string => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, string given
non-numeric string => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, string given
bool => true
array => TypeError: moorlantern_debugger_add_snapshot(): Argument #2 ($line) must be of type int, array given
PHP_INT_MAX => true
PHP_INT_MIN => true
-- options argument
object => TypeError: moorlantern_debugger_add_snapshot(): Argument #3 ($options) must be of type array, stdClass given
ArrayObject => TypeError: moorlantern_debugger_add_snapshot(): Argument #3 ($options) must be of type array, ArrayObject given
string => TypeError: moorlantern_debugger_add_snapshot(): Argument #3 ($options) must be of type array, string given
one argument too many => ArgumentCountError: moorlantern_debugger_add_snapshot() expects at most 3 arguments, 4 given
unknown named argument => Error: Unknown named parameter $opts
named arguments in any order => true
-- snapshotId
empty => true
4 MiB => true
NUL byte => true
object with __toString => false [Option "snapshotId" must be a string.]
object whose __toString throws => false [Option "snapshotId" must be a string.]
float => false [Option "snapshotId" must be a string.]
-- condition
NUL byte: checked up to it => true
NUL byte first => true
object with __toString => false [Option "condition" must be a string.]
object whose __toString throws => false [Option "condition" must be a string.]
65536 bytes => true
65537 bytes => false [Condition is longer than 65536 bytes.]
8 MiB of terms => false [Condition is longer than 65536 bytes.]
left-deep under the length limit => false [Condition contains invalid operations]
-- expressions
ArrayObject => false [Option "expressions" must be an array.]
object with __toString among them => false [Option "expressions" must be an array of strings.]
object whose __toString throws among them => false [Option "expressions" must be an array of strings.]
a nested list => false [Option "expressions" must be an array of strings.]
a list holding a reference to itself => false [Option "expressions" must be an array of strings.]
the options array itself, by reference => false [Option "expressions" must be an array of strings.]
10000 levels deep => false [Option "expressions" must be an array of strings.]
a reference to a string => true
NUL byte => true
8 MiB => false [Condition is longer than 65536 bytes.]
-- sourceRoot
NUL byte => false [Option "sourceRoot" must not contain NUL bytes.]
4 MiB => true
object with __toString => false [Option "sourceRoot" must be a string.]
-- maxDepth and callback, taken as they are
maxDepth PHP_INT_MIN => true
maxDepth an array => true
callback an object that cannot be called => true
callback a list of three => true
-- options arrays of odd shapes
holding a reference to itself => true
10000 levels deep under another key => true
100000 other keys => true
a list => true
-- what was registered fires under its own id
a throwing __toString was called 1 time(s): for the file name only
"id\u0000tail": true
"id": false
"": true
"the 4 MiB id": true
"named": true
"self-options": true
"options-as-expressions": false
"deep-options": true
"wide-options": true
listed: 7
