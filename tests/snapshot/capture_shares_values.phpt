--TEST--
Capture shares values: an array keeps its content at capture, objects and PHP references show later changes
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function probe() {
    $array = [1];
    $object = new stdClass;
    $object->n = 1;
    $number = 1;
    $alias = &$number;
    moorlantern_debugger_snapshot('shared');
    $array[] = 2;
    $object->n = 2;
    $number = 2;
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'shared', 'maxDepth' => 1]);
probe();
$locals = moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'];
$values = array_column($locals, 'value', 'name');
echo json_encode($values['array']), ' ', $values['object']->n, ' ', $values['number'], ' ', $values['alias'], "\n";
// A reference stays a reference in the array handed out.
$locals[2]['value'] = 3;
echo moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'][2]['value'], "\n";
?>
--EXPECT--
[1] 2 2 2
3
