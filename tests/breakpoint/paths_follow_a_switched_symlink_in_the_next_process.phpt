--TEST--
After a deploy symlink is switched, the next process's breakpoint spelled with it is placed in the new target, with the engine's default realpath cache
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$root = sys_get_temp_dir() . '/mld_next_process_' . getmypid() . '_' . bin2hex(random_bytes(4));
foreach (['r1', 'r2'] as $release) {
    mkdir("$root/releases/$release", 0777, true);
    file_put_contents("$root/releases/$release/X.php", "<?php\n\$release = '$release';\nreturn \$release;\n");
}
symlink('releases/r1', "$root/current");
// One process: the breakpoint spelled with the symlink, the application's
// include too, and the real path of the file it ran.
$process = <<<PHP
    <?php
    moorlantern_debugger_add_logpoint('X.php', 2, 'INFO', 'hit', ['snapshotId' => 'deployed', 'sourceRoot' => '$root/current']);
    \$release = include '$root/current/X.php';
    \$messages = moorlantern_debugger_list_logpoints();
    echo "ran \$release, ", count(\$messages), " message, ",
        str_replace('$root', 'ROOT', \$messages[0]['filename'] ?? '-'), "\\n";
    PHP;
echo "current -> r1: ", run_php($process, ['moorlantern_debugger.max_time' => 1000]);
symlink('releases/r2', "$root/next");
rename("$root/next", "$root/current");
echo "current -> r2: ", run_php($process, ['moorlantern_debugger.max_time' => 1000]);
exec('rm -rf ' . escapeshellarg($root));
?>
--EXPECT--
current -> r1: ran r1, 1 message, ROOT/current/X.php
current -> r2: ran r2, 1 message, ROOT/current/X.php
