--TEST--
A process asks the cache about a breakpoint's file that no process has stored once: registering the same breakpoint again (as an agent does in every request) calls none of the cache's functions until the file is stored; for a stored file whose drop awaits a compilation, every registration asks whether the cache holds it
--DESCRIPTION--
opcache_invalidate() and opcache_is_script_cached() warn at every call when
the cache's API is restricted to another path, which shows each call the
extension makes. A stored file is asked about at every registration while
its drop awaits a compilation: the drop may have missed a compilation that
the cache was storing at that moment.
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.restrict_api=/nonexistent
opcache.file_update_protection=0
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_invalidation_once_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
file_put_contents("$dir/never.php", "<?php\nreturn 1;\n");
file_put_contents("$dir/stored.php", "<?php\nreturn 2;\n");
$warnings = 0;
set_error_handler(function () use (&$warnings) {
    $warnings++;
    return true;
});
function register(string $file, string $id): void
{
    global $dir, $warnings;
    $warnings = 0;
    moorlantern_debugger_add_snapshot($file, 2, ['sourceRoot' => $dir, 'snapshotId' => $id]);
    echo "$file, $id: ", $warnings === 0 ? 'no call' : "$warnings call(s)", "\n";
}
echo "a file never compiled:\n";
register('never.php', 'a');
register('never.php', 'a');
register('never.php', 'b');
register('never.php', 'b');

echo "a file stored with breakpoint a:\n";
register('stored.php', 'a');
include "$dir/stored.php";
register('stored.php', 'a');
register('stored.php', 'b');
register('stored.php', 'b');
register('stored.php', 'b');
exec('rm -rf ' . escapeshellarg($dir));
?>
--EXPECT--
a file never compiled:
never.php, a: 1 call(s)
never.php, a: no call
never.php, b: 1 call(s)
never.php, b: no call
a file stored with breakpoint a:
stored.php, a: 1 call(s)
stored.php, a: no call
stored.php, b: 1 call(s)
stored.php, b: 1 call(s)
stored.php, b: 1 call(s)
