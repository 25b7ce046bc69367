--TEST--
Statements nested deeper than the engine can compile safely are refused, without exhausting the stack
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
$cases = [
    'left-deep, 200000 terms' => '$a' . str_repeat(' . $a', 200000),
    'right-deep, 9000 levels' => str_repeat('2 ** ', 9000) . '2',
    'nested calls, 5000 levels' => str_repeat('strlen(', 5000) . '$a' . str_repeat(')', 5000),
    'left-deep, 500 terms' => '$a' . str_repeat(' . $a', 500),
];
foreach ($cases as $label => $statement) {
    echo $label, ': ', var_export(@moorlantern_debugger_valid_statement($statement), true), "\n";
}
// What passes runs at a breakpoint.
$a = 'x';
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'length $0', ['snapshotId' => 'deep',
    'expressions' => ['strlen(' . $cases['left-deep, 500 terms'] . ')']]);
moorlantern_debugger_logpoint('deep');
echo moorlantern_debugger_list_logpoints()[0]['message'], "\n";
?>
--EXPECT--
left-deep, 200000 terms: false
right-deep, 9000 levels: false
nested calls, 5000 levels: false
left-deep, 500 terms: true
length 501
