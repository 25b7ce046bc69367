--TEST--
Snapshot callbacks of every kind, and callbacks that register, trigger, list, validate and include while their snapshot fires
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/../support/engine_words.inc';
spl_autoload_register(function (string $class) {
    throw new RuntimeException("autoloading $class");
});
class Invokable
{
    public function __invoke(array $snapshot): void { echo "  invoked with {$snapshot['id']}\n"; }
    public function method(): void {}
}
class ThrowsOnDestruct
{
    public function __destruct() { throw new LogicException('from a destructor'); }
}
function fire(string $label, mixed $callback): void
{
    static $n = 0;
    $id = 'kind' . $n++;
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'maxDepth' => -1, 'callback' => $callback]);
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = $message;
        return true;
    });
    try {
        $result = var_export(moorlantern_debugger_snapshot($id), true);
    } catch (Throwable $e) {
        $result = 'escaped ' . get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    $warnings = in_php82_words(implode(' | ', $warnings), [closure_name(__FILE__, 45)]);
    echo $label, ' => ', $result, $warnings !== '' ? " [$warnings]" : '', "\n";
}
echo "-- callbacks of every kind\n";
fire('add_snapshot by name, missing arguments', 'moorlantern_debugger_add_snapshot');
fire('valid_statement by name, given an array', 'moorlantern_debugger_valid_statement');
fire('the trigger itself by name', 'moorlantern_debugger_snapshot');
fire('list_snapshots as a first-class callable', moorlantern_debugger_list_snapshots(...));
fire('an internal function refusing the array', Closure::fromCallable('strlen'));
fire('an invokable object', new Invokable);
fire('a method that does not exist', [new Invokable, 'missing']);
fire('a class that autoloading cannot find', 'Missing::method');
fire('a non-static method named statically', 'Invokable::method');
fire('a by-reference parameter', function (array &$snapshot) { echo "  called\n"; });
fire('returns an object whose destructor throws', fn() => new ThrowsOnDestruct);
fire('a generator function, never run', function () { echo "never\n"; yield; });
fire('empty string', '');
fire('a string with a NUL byte', "strlen\0");

echo "-- a callback that uses the extension while its snapshot fires\n";
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'outer', 'callback' => function (array $snapshot) {
    echo "  callback for {$snapshot['id']}\n";
    echo "  register its own id again: ", var_export(moorlantern_debugger_add_snapshot(__FILE__, 1, [
        'snapshotId' => 'outer', 'callback' => fn($again) => print("  second outer captured\n")]), true), "\n";
    echo "  register in a file: ", var_export(moorlantern_debugger_add_snapshot('included.php', 2, [
        'snapshotId' => 'included', 'sourceRoot' => __DIR__ . '/fixtures', 'expressions' => ['isset($included)']]), true), "\n";
    $included = include __DIR__ . '/fixtures/included.php';
    echo "  include it: $included\n";
    echo "  triggers: ", var_export(moorlantern_debugger_snapshot('outer'), true), ' ',
        var_export(moorlantern_debugger_snapshot('included'), true), "\n";
    echo "  a trigger with wrong arguments: ", var_export(moorlantern_debugger_snapshot([], []), true), "\n";
    echo "  listed: ", count(moorlantern_debugger_list_snapshots()), "\n";
    echo "  valid_statement: ", var_export(@moorlantern_debugger_valid_statement('$a = 1'), true), "\n";
    throw new RuntimeException('after all that');
}]);
$fired = moorlantern_debugger_snapshot('outer');
echo "outer: ", var_export($fired, true), "\n";
$fired = moorlantern_debugger_snapshot('outer');
echo "outer again, the new record: ", var_export($fired, true), "\n";
$included = include __DIR__ . '/fixtures/included.php';
echo "included again: $included\n";
foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
    echo "listed: {$snapshot['id']} ", json_encode($snapshot['evaluatedExpressions']), "\n";
}
?>
--EXPECTF--
-- callbacks of every kind
add_snapshot by name, missing arguments => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
valid_statement by name, given an array => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
the trigger itself by name => true
list_snapshots as a first-class callable => true
an internal function refusing the array => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
  invoked with kind5
an invokable object => true
a method that does not exist => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
a class that autoloading cannot find => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
a non-static method named statically => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
  called
a by-reference parameter => true [{closure}(): Argument #1 ($snapshot) must be passed by reference, value given]
returns an object whose destructor throws => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
a generator function, never run => true
empty string => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
a string with a NUL byte => true [moorlantern_debugger_snapshot(): Error running snapshot callback.]
-- a callback that uses the extension while its snapshot fires
  callback for outer
  register its own id again: true
  register in a file: true
  include it: included
  triggers: false false
  a trigger with wrong arguments: false
  listed: 0
  valid_statement: false

Warning: moorlantern_debugger_snapshot(): Error running snapshot callback. in %s on line %d
outer: true
  second outer captured
outer again, the new record: true
included again: included
listed: included {"isset($included)":false}
