--TEST--
Agent: with the extension's own status, a PHP-FPM pool with the opcode cache reports a breakpoint placed and hit in every worker
--DESCRIPTION--
Three rounds of one request to each of the pool's four workers at once. Each
worker includes the shop's file, compiled once into the shared cache; the
status adds up the hits of all twelve requests.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('fpm')) die("skip $why");
if (!function_exists('moorlantern_debugger_breakpoint_status')) die('skip the extension has no breakpoint status');
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
require __DIR__ . '/agent.inc';

$home = agent_shared_home();
$config = "$home/var/breakpoints.json";
$shop = __DIR__ . '/fixtures/shop';
$server = TestServer::start(['index.php' => file_get_contents("$shop/index.php"),
    'src/Article.php' => file_get_contents("$shop/src/Article.php"), 'src/Settings.php' => file_get_contents("$shop/src/Settings.php")],
    ['opcache.enable' => 1, 'auto_prepend_file' => "$home/agent/bootstrap.php", 'moorlantern_agent.config' => $config,
     'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9],
    'fpm', ['workers' => 4]);
file_put_contents($config, json_encode(['sourceRoot' => $server->docroot, 'breakpoints' => [
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'src/Article.php', 'line' => 7, 'format' => 'p'],
    ['type' => 'snapshot', 'id' => 'settings', 'file' => 'src/Settings.php', 'line' => 2],
]]));
chmod($config, 0644);
$pids = [];
foreach (range(1, 3) as $round) {
    $pids = [...$pids, ...array_keys($server->onEveryWorker('/index.php'))];
}
echo count(array_unique($pids)), " workers\n";
echo preg_replace('/last seen [-0-9]+ [0-9:]+( \(last hit [-0-9]+ [0-9:]+\))?/', 'last seen T', agent_view('--status', $config));
echo $server->stop();
?>
--EXPECT--
4 workers
logpoint price src/Article.php:7: placed before line 7 in Article::view; 12 hits, 12 fired; last seen T
snapshot settings src/Settings.php:2: not placed: line 2 holds no statement; last seen T
server log clean
