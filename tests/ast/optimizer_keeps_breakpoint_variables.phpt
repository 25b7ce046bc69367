--TEST--
The opcode cache's optimizer keeps the variables that a breakpoint reads by name
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.file_update_protection=0
moorlantern_debugger.max_time=100000
--FILE--
<?php
// Without a sign that the function's variables are read by name, the
// optimizer folds $zero into the addition and drops the store to $unused,
// so the breakpoint would see neither; the JIT goes further and keeps values
// in registers and frees arrays it believes nothing else holds.
$dir = sys_get_temp_dir() . '/mld_optimizer_keeps_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
file_put_contents("$dir/compute.php", <<<'PHP'
    <?php
    function compute(int $n): int
    {
        $zero = 0;
        $unused = $n + 1;
        $value = $n * 2;
        return $value + $zero;
    }
    PHP);
$options = ['sourceRoot' => $dir, 'expressions' => ['$zero', '$unused']];
moorlantern_debugger_add_snapshot('compute.php', 7, $options + ['snapshotId' => 'compute']);
moorlantern_debugger_add_logpoint('compute.php', 7, 'INFO', 'zero $0, unused $1', $options);
require "$dir/compute.php";
echo 'cached: ', var_export(opcache_is_script_cached("$dir/compute.php"), true), "\n";
echo 'result: ', compute(3), "\n";

$snapshot = moorlantern_debugger_list_snapshots()[0];
echo 'locals: ', json_encode(array_column($snapshot['stackframes'][0]['locals'], 'value', 'name')), "\n";
echo 'expressions: ', json_encode($snapshot['evaluatedExpressions']), "\n";
echo 'message: ', moorlantern_debugger_list_logpoints()[0]['message'], "\n";
unlink("$dir/compute.php");
rmdir($dir);
?>
--EXPECT--
cached: true
result: 6
locals: {"n":3,"zero":0,"unused":4,"value":6}
expressions: {"$zero":0,"$unused":4}
message: zero 0, unused 4
