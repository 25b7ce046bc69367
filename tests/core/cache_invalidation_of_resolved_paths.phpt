--TEST--
The opcode cache is asked about the file under its resolved name: a breakpoint spelled with a symlink or ".." drops the file only when its cached code lacks the id
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.file_update_protection=0
moorlantern_debugger.max_time=100000
--FILE--
<?php
$root = sys_get_temp_dir() . '/mld_invalidation_paths_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir("$root/releases/r1/src", 0777, true);
mkdir("$root/releases/r2/src", 0777, true);
file_put_contents("$root/releases/r1/src/X.php", "<?php\n\$release = 'r1';\nreturn \$release;\n");
symlink('releases/r1', "$root/current");
$real = realpath("$root/releases/r1/src/X.php");
$cached = fn() => var_export(opcache_is_script_cached($real), true);

// Compiled through the symlink, as the application includes it: the engine
// and the cache name the file by its real path.
var_dump(moorlantern_debugger_add_snapshot('X.php', 2, ['sourceRoot' => "$root/current/src", 'snapshotId' => 'one']));
include "$root/current/src/X.php";
echo "compiled with 'one': cached ", $cached(), "\n";

// [spelling, id]: an id the cached code carries keeps the file cached; a new
// one drops it, whichever way the path is spelled.
$cases = [
    ['symlinked root', "$root/current/src", 'one'],
    ['".." and "//"', "$root/releases/r2/..//r1/src", 'one'],
    ['"./" through the symlink', "$root/./current/./src", 'one'],
    ['symlinked root, new id', "$root/current/src", 'two'],
];
foreach ($cases as [$spelling, $root_given, $id]) {
    include "$root/current/src/X.php";
    $before = $cached();
    moorlantern_debugger_add_snapshot('X.php', 2, ['sourceRoot' => $root_given, 'snapshotId' => $id]);
    printf("%-26s id %s: cached %s, then %s\n", $spelling, $id, $before, $cached());
}
include "$root/current/src/X.php";
echo "fired: ", implode(', ', array_unique(array_column(moorlantern_debugger_list_snapshots(), 'id'))), "\n";
echo "frame file: ", moorlantern_debugger_list_snapshots()[0]['stackframes'][0]['filename'] === $real ? 'the real path' : 'another', "\n";
exec('rm -rf ' . escapeshellarg($root));
?>
--EXPECT--
bool(true)
compiled with 'one': cached true
symlinked root             id one: cached true, then true
".." and "//"              id one: cached true, then true
"./" through the symlink   id one: cached true, then true
symlinked root, new id     id two: cached true, then false
fired: one, two
frame file: the real path
