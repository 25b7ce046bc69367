<?php
// A capture ten frames deep with ten locals in each frame. MODE=snapshot
// fires CAPTURES snapshots at the bottom, with the innermost frame's locals
// (maxDepth 1) and lists them; MODE=by_hand makes the same detached copy in
// plain PHP there as often: json_encode() of the frames of
// debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS) and of the innermost frame's
// get_defined_vars(), which hold nothing of the application either. With
// KEEP=1 both keep what they took
// until the script ends (where the engine frees the request's memory in one
// go); with KEEP=0 both drop it after use, paying for freeing it.
// MODE=register only registers the snapshots: less that run, a snapshot run
// counts the capture alone (the agent registers a breakpoint whether or not
// its line is reached).
define('MODE', getenv('MODE') ?: 'snapshot');
define('CAPTURES', (int) (getenv('CAPTURES') ?: 100));
define('KEEP', getenv('KEEP') !== '0');

final class Taken
{
    public static array $all = [];
    public static int $count = 0;
}

if (MODE === 'snapshot' || MODE === 'register') {
    for ($i = 0; $i < CAPTURES; $i++) {
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "s$i", 'sourceRoot' => '', 'maxDepth' => 1]);
    }
}

// Ten locals in every frame: the parameter and nine more.
function level(int $depth)
{
    $a = $depth; $b = "b$depth"; $c = [$depth]; $d = $depth * 2.5; $e = null;
    $f = true; $g = str_repeat('g', 8); $h = ['k' => $depth]; $n = 0;
    if ($depth > 1) {
        return level($depth - 1);
    }
    for (; $n < CAPTURES; $n++) {
        if (MODE === 'snapshot') {
            moorlantern_debugger_snapshot("s$n");
        } elseif (KEEP) {
            Taken::$all[] = [json_encode(debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS)), json_encode(get_defined_vars())];
        } else {
            Taken::$count += count([json_encode(debug_backtrace(DEBUG_BACKTRACE_IGNORE_ARGS)), json_encode(get_defined_vars())]) - 1;
        }
    }
    return $a + $n;
}
if (MODE === 'snapshot' || MODE === 'by_hand') {
    level(10);
}
if (MODE === 'snapshot') {
    if (KEEP) {
        Taken::$all = moorlantern_debugger_list_snapshots();
    } else {
        Taken::$count = count(moorlantern_debugger_list_snapshots());
    }
}
echo Taken::$count + count(Taken::$all), "\n";
