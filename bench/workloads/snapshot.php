<?php
// A capture ten frames deep with ten locals in each frame. MODE=snapshot
// fires CAPTURES snapshots at the bottom, with the innermost frame's locals
// (maxDepth 1) and lists them; MODE=by_hand takes debug_backtrace() and
// get_defined_vars() there as often.
$mode = getenv('MODE') ?: 'snapshot';
$captures = (int) (getenv('CAPTURES') ?: 100);
if ($mode === 'snapshot') {
    for ($i = 0; $i < $captures; $i++) {
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "s$i", 'sourceRoot' => '', 'maxDepth' => 1]);
    }
}
$taken = [];
function level(int $depth, string $mode, int $captures, array &$taken)
{
    $a = $depth; $b = "b$depth"; $c = [$depth]; $d = $depth * 2.5; $e = null;
    $f = true; $g = str_repeat('g', 8); $h = ['k' => $depth]; $i = $depth + 1; $j = 'j';
    if ($depth > 1) {
        return level($depth - 1, $mode, $captures, $taken);
    }
    for ($n = 0; $n < $captures; $n++) {
        if ($mode === 'snapshot') {
            moorlantern_debugger_snapshot("s$n");
        } elseif ($mode === 'by_hand') {
            $taken[] = [debug_backtrace(), get_defined_vars()];
        }
    }
    return $a + $i;
}
level(10, $mode, $captures, $taken);
echo count($taken) + (function_exists('moorlantern_debugger_list_snapshots') ? count(moorlantern_debugger_list_snapshots()) : 0), "\n";
