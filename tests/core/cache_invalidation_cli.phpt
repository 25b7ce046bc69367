--TEST--
Registering a breakpoint drops its file from the opcode cache under the CLI with opcache.enable_cli
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.file_update_protection=0
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_invalidation_cli_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
$file = "$dir/included.php";
file_put_contents($file, "<?php\nreturn 'included';\n");

include $file;
echo "after include: ", var_export(opcache_is_script_cached($file), true), "\n";

var_dump(@moorlantern_debugger_add_snapshot('included.php', 2, ['sourceRoot' => $dir, 'condition' => '$x = 1']));
echo "after a refused registration: ", var_export(opcache_is_script_cached($file), true), "\n";

var_dump(moorlantern_debugger_add_snapshot('included.php', 2, ['sourceRoot' => $dir]));
echo "after a registration: ", var_export(opcache_is_script_cached($file), true), "\n";

include $file;
echo "after the next include: ", var_export(opcache_is_script_cached($file), true), "\n";

// A path spelled with "//" names the same file.
var_dump(moorlantern_debugger_add_snapshot('included.php', 2, ['sourceRoot' => "$dir/", 'snapshotId' => 'x']));
echo "after a registration under $dir//: ", var_export(opcache_is_script_cached($file), true), "\n";

// Without a source root the calling file's directory is used.
$caller = "$dir/caller.php";
file_put_contents($caller, "<?php\nreturn moorlantern_debugger_add_snapshot('included.php', 2);\n");
include $file;
echo "included again: ", var_export(opcache_is_script_cached($file), true), "\n";
var_dump(include $caller);
echo "after a registration from $dir: ", var_export(opcache_is_script_cached($file), true), "\n";
unlink($caller);

// Called through an internal function: the nearest PHP code's directory.
$mapper = "$dir/mapper.php";
file_put_contents($mapper, "<?php\nreturn array_map('moorlantern_debugger_add_snapshot', ['included.php'], [2]);\n");
include $file;
var_dump(include $mapper);
echo "after a registration through array_map: ", var_export(opcache_is_script_cached($file), true), "\n";
unlink($mapper);

// With no PHP code on the stack at all: the current working directory.
include $file;
chdir($dir);
register_shutdown_function('moorlantern_debugger_add_snapshot', 'included.php', 2);
register_shutdown_function(function () use ($file, $dir) {
    echo "after a registration from a shutdown function: ", var_export(opcache_is_script_cached($file), true), "\n";
    unlink($file);
    rmdir($dir);
});
?>
--EXPECTF--
after include: true
bool(false)
after a refused registration: true
bool(true)
after a registration: false
after the next include: true
bool(true)
after a registration under %s//: false
included again: true
bool(true)
after a registration from %s: false
array(1) {
  [0]=>
  bool(true)
}
after a registration through array_map: false
after a registration from a shutdown function: false
