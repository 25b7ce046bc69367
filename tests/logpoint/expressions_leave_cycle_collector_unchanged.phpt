--TEST--
A logpoint's expressions that give the application's objects and arrays (as they are, inside arrays the expression builds, or picked out of them) leave the cycle collector's roots as a line without the logpoint does
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function roots_after_line(string $id): int
{
    $cycle = new stdClass;
    $cycle->self = $cycle;
    $list = [new stdClass, [1, [2]], $cycle];
    gc_collect_cycles();
    $before = gc_status()['roots'];
    moorlantern_debugger_logpoint($id);
    $after = gc_status()['roots'];
    $cycle->self = null;
    return $after - $before;
}

$expressions = ['$cycle', '[$cycle, $list]', '$list[2]', '$list', 'array_values($list)', '[[$cycle]]'];
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '$0 $1 $2 $3 $4 $5',
    ['snapshotId' => 'with', 'expressions' => $expressions]);
$without = roots_after_line('none');
$with = roots_after_line('with');
$messages = moorlantern_debugger_list_logpoints();
echo count($messages), " message: ", $messages[0]['message'], "\n";
echo "new roots without the logpoint: $without, with it: $with\n";
?>
--EXPECT--
1 message: stdClass Array stdClass Array Array Array
new roots without the logpoint: 0, with it: 0
