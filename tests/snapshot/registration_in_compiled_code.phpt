--TEST--
What registration files is what compiled code calls: generated ids, replaced ids, paths, and a file compiled twice
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_compiled_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
$file = "$dir/target.php";
file_put_contents($file, "<?php\n\$first = 'one';\n\$second = 'two';\nreturn \$first;\n");
$at = ['sourceRoot' => $dir];

moorlantern_debugger_add_snapshot('target.php', 2, $at);                      // a generated id
moorlantern_debugger_add_snapshot('target.php', 2, $at + ['snapshotId' => 'moved', 'expressions' => ['"from line 2"']]);
moorlantern_debugger_add_snapshot('target.php', 3, $at + ['snapshotId' => 'moved', 'expressions' => ['"from line 3"']]);
moorlantern_debugger_add_snapshot('target.php', 3, $at + ['snapshotId' => 'x']);
moorlantern_debugger_add_snapshot('target.php', 3, $at + ['snapshotId' => 'y']);
moorlantern_debugger_add_snapshot('target.php', 2, ['sourceRoot' => "$dir/", 'snapshotId' => 'double separator']);
moorlantern_debugger_add_logpoint('target.php', 3, 'INFO', 'first compilation', $at + ['snapshotId' => 'early']);
include $file;
moorlantern_debugger_add_logpoint('target.php', 3, 'INFO', 'second compilation', $at + ['snapshotId' => 'late']);
include $file;

foreach (moorlantern_debugger_list_snapshots() as $i => $snapshot) {
    $id = $snapshot['id'];
    if ($i === 0) {
        $form = preg_match('/^(0|[1-9][0-9]{0,9})$/', $id) && (int) $id <= 2147483647 ? 'a decimal id' : "malformed: $id";
        echo "generated id: $form, line ", $snapshot['stackframes'][0]['line'], "\n";
        continue;
    }
    echo "$id: line ", $snapshot['stackframes'][0]['line'], ' ', json_encode($snapshot['evaluatedExpressions']), "\n";
}
echo implode(', ', array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";
unlink($file);
rmdir($dir);
?>
--EXPECT--
generated id: a decimal id, line 2
double separator: line 2 []
moved: line 3 {"\"from line 3\"":"from line 3"}
x: line 3 []
y: line 3 []
first compilation, first compilation, second compilation
