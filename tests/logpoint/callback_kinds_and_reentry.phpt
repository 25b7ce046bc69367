--TEST--
Logpoint callbacks of every kind, and callbacks that list, register and include while their logpoint fires
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/../support/engine_words.inc';
function fire(string $label, mixed $callback, string $level = 'INFO', string $format = 'message'): void
{
    static $n = 0;
    $id = 'kind' . $n++;
    moorlantern_debugger_add_logpoint(__FILE__, 1, $level, $format, ['snapshotId' => $id, 'callback' => $callback]);
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = $message;
        return true;
    });
    try {
        $result = var_export(moorlantern_debugger_logpoint($id), true);
    } catch (Throwable $e) {
        $result = 'escaped ' . get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    $warnings = in_php82_words(implode(' | ', $warnings), [closure_name(__FILE__, 29)]);
    echo $label, ' => ', $result, $warnings !== '' ? " [$warnings]" : '', "\n";
}
echo "-- callbacks of every kind\n";
fire('add_logpoint by name: a message for a line', 'moorlantern_debugger_add_logpoint');
fire('add_snapshot by name: level and message as file and line', 'moorlantern_debugger_add_snapshot', 'by-callback.php', '7');
fire('the trigger itself by name', 'moorlantern_debugger_logpoint');
fire('list_logpoints as a first-class callable', moorlantern_debugger_list_logpoints(...));
fire('a closure wanting a fourth argument', function ($level, $message, $context, $more) {});
fire('a closure taking the context by reference', function ($level, $message, array &$context) {});
fire('an array that names nothing', [new stdClass, 'log']);
fire('an integer', 42);
echo "messages collected: ", count(moorlantern_debugger_list_logpoints()), "\n";

echo "-- a callback that uses the extension while its logpoint fires\n";
$fixtures = realpath(__DIR__ . '/../snapshot/fixtures');
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'collected', ['snapshotId' => 'collected']);
moorlantern_debugger_logpoint('collected');
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'outer $0', ['snapshotId' => 'outer', 'expressions' => ['$round'],
    'callback' => function (string $level, string $message) use ($fixtures) {
        echo "  callback: $message\n";
        echo "  listed: ", implode(', ', array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
        moorlantern_debugger_add_logpoint('included.php', 2, 'INFO', 'in the included file', [
            'snapshotId' => 'included', 'sourceRoot' => $fixtures]);
        moorlantern_debugger_add_snapshot('included.php', 2, [
            'snapshotId' => 'included', 'sourceRoot' => $fixtures]);
        include $fixtures . '/included.php';
        echo "  triggers: ", var_export(moorlantern_debugger_logpoint('included'), true), ' ',
            var_export(moorlantern_debugger_snapshot('included'), true), ' ',
            var_export(moorlantern_debugger_logpoint(new stdClass), true), "\n";
    }]);
for ($round = 1; $round <= 2; $round++) {
    $fired = moorlantern_debugger_logpoint('outer');
    echo "outer $round fired: ", var_export($fired, true), "\n";
}
include $fixtures . '/included.php';
echo "listed: ", implode(', ', array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
echo "snapshots listed: ", implode(', ', array_column(moorlantern_debugger_list_snapshots(), 'id')), "\n";
?>
--EXPECT--
-- callbacks of every kind
add_logpoint by name: a message for a line => true [moorlantern_debugger_logpoint(): Error running logpoint callback.]
add_snapshot by name: level and message as file and line => true
the trigger itself by name => true
list_logpoints as a first-class callable => true
a closure wanting a fourth argument => true [moorlantern_debugger_logpoint(): Error running logpoint callback.]
a closure taking the context by reference => true [{closure}(): Argument #3 ($context) must be passed by reference, value given]
an array that names nothing => true [moorlantern_debugger_logpoint(): Error running logpoint callback.]
an integer => true [moorlantern_debugger_logpoint(): Error running logpoint callback.]
messages collected: 0
-- a callback that uses the extension while its logpoint fires
  callback: outer 1
  listed: collected
  triggers: false false false
outer 1 fired: true
  callback: outer 2
  listed: collected
  triggers: false false false
outer 2 fired: true
listed: collected, in the included file
snapshots listed: included
