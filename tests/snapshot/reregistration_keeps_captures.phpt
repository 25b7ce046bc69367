--TEST--
Registering an id again: the new record answers the id, a collected capture stays listed until a new capture replaces it
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/snapshots.inc';
function probe($value) {
    moorlantern_debugger_snapshot('same');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'same', 'maxDepth' => 1, 'expressions' => ['"first"']]);
probe(1);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'same', 'maxDepth' => 1, 'expressions' => ['"second"']]);
echo "after registering again:\n", describe_collected();
probe(2);
echo "after the new record fired:\n", describe_collected();

// A callback that registers its own id again while it runs.
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'self', 'maxDepth' => -1, 'callback' => function ($snapshot) {
    var_dump(moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'self', 'maxDepth' => -1]));
    echo "callback still sees ", $snapshot['id'], "\n";
}]);
var_dump(moorlantern_debugger_snapshot('self'));
var_dump(moorlantern_debugger_snapshot('self'));
echo implode(', ', array_column(moorlantern_debugger_list_snapshots(), 'id')), "\n";
?>
--EXPECT--
after registering again:
snapshot same
  #0 probe reregistration_keeps_captures.php:4 locals: value=1
  #1 (no function) reregistration_keeps_captures.php:7 locals: (none)
  "first" => 'first'
after the new record fired:
snapshot same
  #0 probe reregistration_keeps_captures.php:4 locals: value=2
  #1 (no function) reregistration_keeps_captures.php:10 locals: (none)
  "second" => 'second'
bool(true)
callback still sees self
bool(true)
bool(true)
same, self
