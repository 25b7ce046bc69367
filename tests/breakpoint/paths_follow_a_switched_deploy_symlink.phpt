--TEST--
A breakpoint spelled with a deploy symlink follows the symlink's target at each request of a server, as the engine does
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$root = TestServer::sharedTempDir() . '/mld_deploy_' . getmypid() . '_' . bin2hex(random_bytes(4));
foreach (['r1', 'r2'] as $release) {
    mkdir("$root/releases/$release/src", 0755, true);
    file_put_contents("$root/releases/$release/src/X.php", "<?php\n\$release = '$release';\nreturn \$release;\n");
}
chmod($root, 0755);
symlink('releases/r1', "$root/current");
function switch_to(string $root, string $release): void
{
    symlink("releases/$release", "$root/next");
    rename("$root/next", "$root/current"); // as deploy tools switch: atomically
}

// Each request registers the breakpoint as the user wrote it, spelled with
// the symlink, and runs the application's include through the symlink too.
$request = <<<PHP
    <?php
    \$fired = 'did not fire';
    moorlantern_debugger_add_logpoint('X.php', 2, 'INFO', 'hit', ['snapshotId' => 'deployed',
        'sourceRoot' => '$root/current/src',
        'callback' => function (\$level, \$message, \$context) use (&\$fired) {
            \$fired = 'fired, listed as ' . \$context['filename'];
        }]);
    \$release = include '$root/current/src/X.php';
    echo "ran \$release, ", str_replace('$root', 'ROOT', \$fired), "\\n";
    PHP;
// The engine caches a path's target for realpath_cache_ttl seconds, and both
// the include and the registration look there: a short one lets the test
// see the switch in the same server.
$server = TestServer::start(['request.php' => $request], ['realpath_cache_ttl' => 1]);
echo "current -> r1: ", $server->get('/request.php');
switch_to($root, 'r2');
sleep(2);
echo "current -> r2: ", $server->get('/request.php');
echo "current -> r2: ", $server->get('/request.php');
switch_to($root, 'r1');
sleep(2);
echo "current -> r1: ", $server->get('/request.php');
echo $server->stop();
exec('rm -rf ' . escapeshellarg($root));
?>
--EXPECT--
current -> r1: ran r1, fired, listed as ROOT/current/src/X.php
current -> r2: ran r2, fired, listed as ROOT/current/src/X.php
current -> r2: ran r2, fired, listed as ROOT/current/src/X.php
current -> r1: ran r1, fired, listed as ROOT/current/src/X.php
server log clean
