--TEST--
The record of placements: what the cached compilation made of a breakpoint decides whether a later registration drops the file from the cache
--DESCRIPTION--
A registration drops the file from the opcode cache unless the file's cached
compilation met the same breakpoint (kind, id and line): placed it, or found
no statement to place it at. Whether the file is still cached afterwards
shows the answer.
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.file_update_protection=0
moorlantern_debugger.max_time=100000
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_registry_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
$file = "$dir/target.php";
file_put_contents($file, "<?php\n\$value = 1;\nreturn \$value;\n");
function register(string $kind, string $id, int $line): string
{
    global $dir, $file;
    $options = ['sourceRoot' => $dir, 'snapshotId' => $id];
    $kind === 'snapshot' ? moorlantern_debugger_add_snapshot('target.php', $line, $options)
        : moorlantern_debugger_add_logpoint('target.php', $line, 'INFO', 'hit', $options);
    return opcache_is_script_cached($file) ? 'kept in the cache' : 'dropped from the cache';
}

include $file;
echo "compiled without breakpoints, then snapshot a: ", register('snapshot', 'a', 2), "\n";
include $file;
echo "after a compilation that placed a:\n";
echo "  snapshot a again: ", register('snapshot', 'a', 2), "\n";
echo "  logpoint with id a: ", register('logpoint', 'a', 3), "\n";
echo "  snapshot b, not in that compilation: ", register('snapshot', 'b', 3), "\n";
echo "snapshot x before the first statement: ", register('snapshot', 'x', 1), "\n";
include $file;
echo "after a compilation that could not place x:\n";
echo "  snapshot x again: ", register('snapshot', 'x', 1), "\n";
include $file;
echo "  snapshot b (placed by the last compilation): ", register('snapshot', 'b', 3), "\n";
echo "  x moves to a line it can be placed at: ", register('snapshot', 'x', 2), "\n";
include $file;
echo "after the file's next compilation:\n";
echo "  snapshot x again: ", register('snapshot', 'x', 2), "\n";
echo "  snapshot a again: ", register('snapshot', 'a', 2), "\n";
echo "  x back before the first statement, where the cached code has it at line 2: ", register('snapshot', 'x', 1), "\n";
echo "  logpoint y: ", register('logpoint', 'y', 2), "\n";
include $file;
echo "after a compilation that placed y but not x:\n";
echo "  snapshot x again: ", register('snapshot', 'x', 1), "\n";
unlink($file);
rmdir($dir);
?>
--EXPECT--
compiled without breakpoints, then snapshot a: dropped from the cache
after a compilation that placed a:
  snapshot a again: kept in the cache
  logpoint with id a: dropped from the cache
  snapshot b, not in that compilation: dropped from the cache
snapshot x before the first statement: dropped from the cache
after a compilation that could not place x:
  snapshot x again: kept in the cache
  snapshot b (placed by the last compilation): kept in the cache
  x moves to a line it can be placed at: dropped from the cache
after the file's next compilation:
  snapshot x again: kept in the cache
  snapshot a again: kept in the cache
  x back before the first statement, where the cached code has it at line 2: dropped from the cache
  logpoint y: dropped from the cache
after a compilation that placed y but not x:
  snapshot x again: kept in the cache
