--TEST--
Capture stops recording values when the memory the engine holds comes within 3 MiB of memory_limit, and the request goes on
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
// Without the engine's allocator (run-tests.php -m) memory use reads as 0.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator to measure memory');
?>
--INI--
memory_limit=16M
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=-1
moorlantern_debugger.capture_max_values=100000
moorlantern_debugger.capture_max_items=1000
moorlantern_debugger.capture_max_string_bytes=100000
--FILE--
<?php
function probe() {
    // 200 distinct arrays of the same 50 KB string: little memory for the
    // application, 10 MB as a copy.
    $text = str_repeat('t', 50000);
    $arrays = [];
    for ($i = 0; $i < 200; $i++) {
        $arrays[] = [$i, $text];
    }
    // Leave about 6 MiB below the limit: 3 MiB for the copy.
    $padding = str_repeat('p', 16 * 1024 * 1024 - memory_get_usage(true) - 6 * 1024 * 1024);
    $after = 'a local after the cut';
    moorlantern_debugger_snapshot('large');
    return 'still running';
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'large', 'maxDepth' => 1]);
echo probe(), "\n";
$values = array_column(moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'], 'value', 'name');
$recorded = $values['arrays']['items'];
$copied = array_filter($recorded, fn($item) => is_string($item[1] ?? null));
printf("arrays: cut %s, of %d, %s recorded with their string\n", var_export($values['arrays']['cut'], true),
    $values['arrays']['count'], count($copied) > 0 && count($copied) < 200 ? 'some' : count($copied));
echo "padding: ", json_encode(array_diff_key($values['padding'], ['length' => 0])), "\n";
echo "after: ", json_encode($values['after']), "\n";
?>
--EXPECT--
still running
arrays: cut true, of 200, some recorded with their string
padding: {"@kind":"string","cut":true,"value":""}
after: {"@kind":"string","cut":true,"length":21,"value":""}
