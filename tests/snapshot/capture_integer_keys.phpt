--TEST--
Capture names a symbol-table entry with an integer key by the key's decimal form
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
$GLOBALS[5] = 'five';
${'7'} = 'seven';
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'top']);
moorlantern_debugger_snapshot('top');
foreach (moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'] as $local) {
    if (in_array($local['name'], ['5', '7'], true)) {
        var_dump($local['name'], $local['value']);
    }
}
?>
--EXPECT--
string(1) "7"
string(5) "seven"
string(1) "5"
string(4) "five"
