--TEST--
A deploy that switches a symlink from one release to the next: a breakpoint spelled through the symlink fires in the release the workers run
--DESCRIPTION--
The docroot holds releases/r1 and releases/r2 and current -> releases/r1;
page.php registers the breakpoint as current/app.php and includes
current/app.php, which answers its release. The symlink is switched
atomically (a new link renamed over it) between rounds. What each worker
runs after the switch depends on the caches in between: each worker's
realpath cache (realpath_cache_ttl) holds current's old target, and the
opcode cache, which finds a file by the path it is included with, keeps the
old release's code for that path until it revalidates the file (its
timestamp, with validate_timestamps) or is reset. The breakpoint, resolved
through the same realpath cache, fires in whichever release the worker
runs.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('fpm')) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
$scripts = POOL_SCRIPTS;
foreach (['r1', 'r2'] as $release) {
    $scripts["releases/$release/app.php"] = "<?php\n\$who = getmypid();\n\$reached = true;\n\$done = true;\nreturn '$release';\n";
}
$scripts['reset.php'] = '<?php echo opcache_reset() ? "reset" : "not reset";';
$page = '/page.php?file=current/app.php';
$deploys = [
    'default caches' => [[], false],
    'realpath cache expired, timestamps validated' =>
        [['realpath_cache_ttl' => 1, 'opcache.revalidate_freq' => 0], false],
    'realpath cache expired, timestamps not validated' =>
        [['realpath_cache_ttl' => 1, 'opcache.validate_timestamps' => 0], false],
    'realpath cache expired, timestamps not validated, cache reset' =>
        [['realpath_cache_ttl' => 1, 'opcache.validate_timestamps' => 0], true],
];
foreach ($deploys as $name => [$ini, $reset]) {
    $server = TestServer::start($scripts, $ini + POOL_INI, 'fpm', ['workers' => 4]);
    $docroot = $server->docroot;
    // A release deployed later has newer files.
    touch("$docroot/releases/r1/app.php", time() - 60);
    symlink('releases/r1', "$docroot/current");
    echo "$name:\n  current -> r1: ", pool_round($server, $pids, $page), "\n";
    symlink('releases/r2', "$docroot/next");
    rename("$docroot/next", "$docroot/current");
    if ($reset) {
        $server->get('/reset.php');
    }
    sleep(2);
    echo '  current -> r2: ', pool_round($server, $pids, $page), "\n";
    echo '  ', $server->stop();
}
?>
--EXPECT--
default caches:
  current -> r1: 4 workers: 4 fired in r1
  current -> r2: 4 workers: 4 fired in r1
  server log clean
realpath cache expired, timestamps validated:
  current -> r1: 4 workers: 4 fired in r1
  current -> r2: 4 workers: 4 fired in r2
  server log clean
realpath cache expired, timestamps not validated:
  current -> r1: 4 workers: 4 fired in r1
  current -> r2: 4 workers: 4 fired in r1
  server log clean
realpath cache expired, timestamps not validated, cache reset:
  current -> r1: 4 workers: 4 fired in r1
  current -> r2: 4 workers: 4 fired in r2
  server log clean
