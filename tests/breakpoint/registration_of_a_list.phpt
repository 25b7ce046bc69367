--TEST--
A list of breakpoints registered in one call: each entry as its single function registers it, a shared callback of each kind (the logpoint's context names it), an entry's own callback first; each refused entry warns and is named in the result, the others work
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
$root = __DIR__ . '/fixtures_list';
$list = [
    ['kind' => 'snapshot', 'file' => 'order.php', 'sourceRoot' => $root, 'line' => 5, 'snapshotId' => 'big',
        'condition' => '$sum > 5', 'expressions' => ['count($items)']],
    ['kind' => 'snapshot', 'file' => 'order.php', 'sourceRoot' => $root, 'line' => 5, 'snapshotId' => 'never',
        'condition' => '$sum > 100'],
    ['kind' => 'logpoint', 'file' => "$root/order.php", 'line' => 4, 'snapshotId' => 'items',
        'level' => 'INFO', 'format' => '$0 items', 'expressions' => ['count($items)']],
    ['kind' => 'logpoint', 'file' => "$root/order.php", 'line' => 5, 'snapshotId' => 'own', 'level' => 'DEBUG',
        'format' => 'sum $0', 'expressions' => ['$sum'],
        'callback' => function (string $level, string $message, array $context) {
            echo "own callback: $level $message ($context[id])\n";
        }],
    'no format' => ['kind' => 'logpoint', 'file' => "$root/order.php", 'line' => 4, 'level' => 'INFO'],
    ['kind' => 'watch', 'file' => "$root/order.php", 'line' => 4],
    'not an array',
    ['kind' => 'snapshot', 'file' => "$root/order.php", 'line' => '4'],
    ['kind' => 'snapshot', 'line' => 4],
    ['kind' => 'snapshot', 'file' => "$root/order.php", 'line' => 4, 'condition' => '$sum++'],
    ['kind' => 'snapshot', 'file' => "$root/order.php", 'line' => 4, 'maxDepth' => 2, 'snapshotId' => 'after the refused'],
];
$refused = moorlantern_debugger_add_breakpoints($list,
    function (array $snapshot) {
        echo "snapshot callback: $snapshot[id], watch ", json_encode($snapshot['evaluatedExpressions']), "\n";
    },
    function (string $level, string $message, array $context) {
        echo "logpoint callback: $level $message ($context[id], line $context[line])\n";
    });
echo 'refused: ', json_encode($refused), "\n";
echo 'registered: ', implode(', ', array_map(fn($s) => "$s[kind] $s[id]", moorlantern_debugger_breakpoint_status())), "\n";
require "$root/order.php";

// Without callbacks, results are kept for the listing functions, as the
// single functions keep them.
echo "-- without callbacks\n";
var_dump(moorlantern_debugger_add_breakpoints([
    ['kind' => 'logpoint', 'file' => "$root/order.php", 'line' => 4, 'snapshotId' => 'items', 'level' => 'INFO', 'format' => 'listed'],
]));
total([1]);
echo json_encode(array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
var_dump(moorlantern_debugger_add_breakpoints([]));
?>
--EXPECTF--
Warning: moorlantern_debugger_add_breakpoints(): Breakpoint "no format": "format" must be a string. in %s on line %d

Warning: moorlantern_debugger_add_breakpoints(): Breakpoint #4: "kind" must be "snapshot" or "logpoint". in %s on line %d

Warning: moorlantern_debugger_add_breakpoints(): Breakpoint #5: must be an array. in %s on line %d

Warning: moorlantern_debugger_add_breakpoints(): Breakpoint #6: "line" must be an integer. in %s on line %d

Warning: moorlantern_debugger_add_breakpoints(): Breakpoint #7: "file" must be a string. in %s on line %d

Warning: moorlantern_debugger_add_breakpoints(): Condition contains invalid operations in %s on line %d
refused: ["no format",4,5,6,7,8]
registered: snapshot big, snapshot never, snapshot after the refused, logpoint items, logpoint own
snapshot callback: after the refused, watch []
logpoint callback: INFO 2 items (items, line 4)
snapshot callback: big, watch {"count($items)":2}
own callback: DEBUG sum 7 (own)
7
-- without callbacks
array(0) {
}
own callback: DEBUG sum 1 (own)
["listed"]
array(0) {
}
