--TEST--
Trigger gate: conditions are met by PHP truthiness in the breakpoint's scope; throwing and broken ones leave nothing behind
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function hit(string $condition, int $limit = 5): string
{
    static $n = 0;
    $id = 'c' . ++$n;
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = $message;
        return true;
    });
    if (!moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'condition' => $condition])) {
        restore_error_handler();
        return 'not registered';
    }
    $fired = moorlantern_debugger_snapshot($id);
    restore_error_handler();
    return ($fired ? 'fires' : 'does not fire') . ($warnings ? ' [' . implode(' | ', $warnings) . ']' : '');
}
foreach (['"0"', '[]', '""', 'null', '0', '0.0', 'false', '"a"', '"0.0"', '[0]', '1', '$limit > 3', '$limit > 9', '$undefined_var'] as $condition) {
    echo $condition, ' => ', hit($condition), "\n";
}
echo 'throws: str_repeat("x", -1) => ', hit('str_repeat("x", -1)'), "\n";
echo 'does not compile as an expression: const X = 1 => ', hit('const X = 1'), "\n";
echo "still running, nothing pending\n";
?>
--EXPECT--
"0" => does not fire
[] => does not fire
"" => does not fire
null => does not fire
0 => does not fire
0.0 => does not fire
false => does not fire
"a" => fires
"0.0" => fires
[0] => fires
1 => fires
$limit > 3 => fires
$limit > 9 => does not fire
$undefined_var => does not fire
throws: str_repeat("x", -1) => does not fire
does not compile as an expression: const X = 1 => does not fire
still running, nothing pending
