--TEST--
Delivery: the "id" of a local tells shared arrays, equal strings and objects apart, and is absent for other types
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function probe() {
    $array = [1, 2];
    $shared = $array;
    $copy = $array;
    $copy[] = 3;
    $string = str_repeat('ab', 2);
    $equal = 'ab' . 'ab';
    $other = 'abc';
    $object = new stdClass;
    $sameObject = $object;
    $otherObject = new stdClass;
    $int = 7;
    $null = null;
    $bool = true;
    $float = 1.5;
    $reference = 1;
    $alias = &$reference;
    moorlantern_debugger_snapshot('ids');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'ids', 'maxDepth' => 1]);
probe();
$ids = [];
foreach (moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['locals'] as $local) {
    $ids[$local['name']] = $local['id'] ?? null;
}
var_dump($ids['array'] === $ids['shared'], $ids['array'] !== $ids['copy']);
var_dump($ids['string'] === $ids['equal'], $ids['string'] !== $ids['other']);
var_dump($ids['string'] === sprintf('%016x', 0) ? 'zero' : strlen($ids['string']));
var_dump($ids['object'] === spl_object_hash(new ArrayObject) ? 'reused' : $ids['object'] === $ids['sameObject'], $ids['object'] !== $ids['otherObject']);
foreach (['int', 'null', 'bool', 'float', 'reference', 'alias'] as $name) {
    echo $name, ': ', var_export($ids[$name], true), "\n";
}
?>
--EXPECT--
bool(true)
bool(true)
bool(true)
bool(true)
int(16)
bool(true)
bool(true)
int: NULL
null: NULL
bool: NULL
float: NULL
reference: NULL
alias: NULL
