--TEST--
Trigger gate: an unregistered id and a fired snapshot give false, still charge time, and skip the condition
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=count_hit
moorlantern_debugger.max_time=1000
--FILE--
<?php
function count_hit(): bool
{
    $GLOBALS['hits'] = ($GLOBALS['hits'] ?? 0) + 1;
    return true;
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'once', 'condition' => 'count_hit()']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'later']);
echo "unregistered: "; var_dump(moorlantern_debugger_snapshot('nope'));
echo "ids are case-sensitive: "; var_dump(moorlantern_debugger_snapshot('ONCE'));
echo "first hit: "; var_dump(moorlantern_debugger_snapshot('once'));
echo "second hit: "; var_dump(moorlantern_debugger_snapshot('once'));
echo "condition evaluated ", $hits, " time(s)\n";
// Now exhaust the time budget with an unregistered id alone.
ini_set('moorlantern_debugger.max_time', '0');
moorlantern_debugger_snapshot('nope');
echo "after an unregistered call at max_time 0: "; var_dump(moorlantern_debugger_snapshot('later'));
?>
--EXPECT--
unregistered: bool(false)
ids are case-sensitive: bool(false)
first hit: bool(true)
second hit: bool(false)
condition evaluated 1 time(s)
after an unregistered call at max_time 0: bool(false)
