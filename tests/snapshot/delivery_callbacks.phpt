--TEST--
Delivery: a callback receives the snapshot instead of the list; failing callbacks warn and leave nothing pending
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function register_and_fire(string $id, mixed $callback): void
{
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'maxDepth' => -1, 'callback' => $callback]);
    $fired = moorlantern_debugger_snapshot($id);
    echo "$id fired: ", var_export($fired, true), "\n";
}
register_and_fire('takes one argument', function (...$arguments) {
    echo "callback: ", count($arguments), " argument(s), id ", $arguments[0]['id'], ", keys ", implode(',', array_keys($arguments[0])), "\n";
    return 'ignored';
});
register_and_fire('throws', function () {
    throw new RuntimeException('from the callback');
});
register_and_fire('names no function', 'no_such_function');
register_and_fire('not callable', 42);
register_and_fire('collected', null);
echo "listed: ", implode(', ', array_column(moorlantern_debugger_list_snapshots(), 'id')), "\n";
echo "nothing pending\n";
?>
--EXPECTF--
callback: 1 argument(s), id takes one argument, keys id,timestamp,stackframes,evaluatedExpressions
takes one argument fired: true

Warning: moorlantern_debugger_snapshot(): Error running snapshot callback. in %s on line %d
throws fired: true

Warning: moorlantern_debugger_snapshot(): Error running snapshot callback. in %s on line %d
names no function fired: true

Warning: moorlantern_debugger_snapshot(): Error running snapshot callback. in %s on line %d
not callable fired: true
collected fired: true
listed: collected
nothing pending
