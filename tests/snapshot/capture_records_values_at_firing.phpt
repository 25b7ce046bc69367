--TEST--
Capture records values as they are at the firing: later changes to an array, an object or through a PHP reference do not show, and changing a listing touches neither the application nor the next listing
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
    moorlantern_debugger_snapshot('recorded');
    $array[] = 2;
    $object->n = 2;
    $number = 2;
    return [$array, $object, $number];
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'recorded', 'maxDepth' => 1]);
[$array, $object, $number] = probe();
$locals = moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'];
$values = array_column($locals, 'value', 'name');
echo json_encode($values['array']), ' ', $values['object']['properties']['n'], ' ', $values['number'], ' ', $values['alias'], "\n";
// What was a reference is a plain value in the listing: assigning to it
// changes neither the application's variable nor the next listing.
$locals[3]['value'] = 3;
echo $locals[2]['value'], ' ', moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'][3]['value'], ' ', $number, "\n";
?>
--EXPECT--
[1] 1 1 1
1 1 2
