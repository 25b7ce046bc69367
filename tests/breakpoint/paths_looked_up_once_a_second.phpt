--TEST--
The name of a breakpoint's file is looked up once a second per process: a symlink switched under a registered path is followed by the registrations a second later
--EXTENSIONS--
moorlantern_debugger
--INI--
realpath_cache_ttl=0
--FILE--
<?php
$root = sys_get_temp_dir() . '/mld_paths_second_' . getmypid() . '_' . bin2hex(random_bytes(4));
foreach (['r1', 'r2'] as $release) {
    mkdir("$root/releases/$release", 0755, true);
}
symlink('releases/r1', "$root/current");
function registered_as(string $root, string $id): string
{
    moorlantern_debugger_add_snapshot("$root/current/absent.php", 2, ['snapshotId' => $id]);
    foreach (moorlantern_debugger_breakpoint_status() as $status) {
        if ($status['id'] === $id) {
            return str_replace($root, 'ROOT', $status['resolvedFilename']);
        }
    }
    return 'not registered';
}
echo 'first: ', registered_as($root, 'a'), "\n";
symlink('releases/r2', "$root/next");
rename("$root/next", "$root/current");
echo 'at once: ', registered_as($root, 'b'), "\n";
usleep(1100000);
echo 'a second later: ', registered_as($root, 'c'), "\n";
exec('rm -rf ' . escapeshellarg($root));
?>
--EXPECT--
first: ROOT/releases/r1/absent.php
at once: ROOT/releases/r1/absent.php
a second later: ROOT/releases/r2/absent.php
