--TEST--
Delivery: whatever PHP code does to a listed snapshot or to a callback's argument, the next listing is as the first
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/../support/engine_words.inc';
$log = [];
function probe(int $n, array $list, &$shared) {
    $text = "t$n";
    moorlantern_debugger_snapshot('listed');
    moorlantern_debugger_snapshot('called');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'listed', 'maxDepth' => 1, 'expressions' => ['$n', '$list']]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'called', 'maxDepth' => 1, 'callback' => function (&$snapshot) use (&$log) {
    $snapshot['stackframes'][0]['locals'][0]['value'] = 'changed by callback';
    $log[] = $snapshot['stackframes'][0]['locals'][0]['value'];
}]);
$shared = 'before';
// The engine's warning about the by-reference parameter names the closure.
set_error_handler(function (int $level, string $message) {
    echo 'Warning: ', in_php82_words($message, [closure_name(__FILE__, 10)]), "\n";
    return true;
});
probe(7, [1, 2], $shared);
restore_error_handler();

$baseline = serialize(moorlantern_debugger_list_snapshots());
$changes = [
    'assign deep' => function (array $s) { $s[0]['stackframes'][0]['locals'][1]['value'][] = 3; return $s; },
    'reference into a frame' => function (array $s) { $frame = &$s[0]['stackframes'][0]; $frame['line'] = -1; unset($frame); return $s; },
    'foreach by reference' => function (array $s) {
        foreach ($s[0]['stackframes'] as &$frame) {
            foreach ($frame['locals'] as &$local) {
                $local['name'] = 'renamed';
            }
        }
        return $s;
    },
    'array_walk_recursive' => function (array $s) { array_walk_recursive($s, function (&$v) { $v = is_int($v) ? $v + 1 : $v; }); return $s; },
    'sort the locals' => function (array $s) { rsort($s[0]['stackframes'][0]['locals']); return $s; },
    'unset everything' => function (array $s) { unset($s[0]['stackframes'], $s[0]['evaluatedExpressions']['$list']); return $s; },
    'change an expression' => function (array $s) { $s[0]['evaluatedExpressions']['$n'] = 0; return $s; },
];
foreach ($changes as $name => $change) {
    $changed = $change(moorlantern_debugger_list_snapshots());
    $after = serialize(moorlantern_debugger_list_snapshots());
    printf("%-24s %s\n", $name, $after === $baseline ? 'next listing unchanged' : 'NEXT LISTING CHANGED');
}
echo implode(', ', $log), "\n";

// A captured PHP reference is recorded as its value at capture: the
// application's later assignment shows in no listing.
$shared = 'after';
$locals = moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'];
echo $locals[2]['name'], ' = ', $locals[2]['value'], "\n";
?>
--EXPECT--
Warning: {closure}(): Argument #1 ($snapshot) must be passed by reference, value given
assign deep              next listing unchanged
reference into a frame   next listing unchanged
foreach by reference     next listing unchanged
array_walk_recursive     next listing unchanged
sort the locals          next listing unchanged
unset everything         next listing unchanged
change an expression     next listing unchanged
changed by callback
shared = before
