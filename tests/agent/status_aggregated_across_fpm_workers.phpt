--TEST--
Agent: the breakpoint status of a PHP-FPM pool adds up what each of its workers saw, workers that replaced others included
--DESCRIPTION--
Each round sends one request to each of the pool's four workers at once;
each worker appends to a file of its own. With pm.max_requests = 2 the
third round lands on new workers.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('fpm')) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
require __DIR__ . '/agent.inc';

foreach (['static' => ['pm' => 'static'], 'ondemand, 2 requests a worker' => ['pm' => 'ondemand', 'maxRequests' => 2]] as $name => $options) {
    $home = agent_shared_home();
    $config = "$home/var/breakpoints.json";
    $server = TestServer::start(['page.php' => "<?php\n\$GLOBALS['breakpoint_status'] = json_decode(\$_GET['s'], true);\necho 'ok';\n"],
        ['disable_functions' => 'moorlantern_debugger_breakpoint_status', 'auto_prepend_file' => "$home/tests/agent/fixtures/status_polyfill.php", 'moorlantern_agent.config' => $config,
         'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9],
        'fpm', $options + ['workers' => 4]);
    file_put_contents($config, json_encode(['sourceRoot' => $server->docroot, 'breakpoints' => [
        ['type' => 'logpoint', 'id' => 'price', 'file' => 'page.php', 'line' => 2, 'format' => 'p']]]));
    chmod($config, 0644);
    $status = urlencode(json_encode([status_entry('logpoint', 'price', "$server->docroot/page.php", 2, 'placed',
        ['fired' => 2, 'conditionFalse' => 1])]));
    $pids = [];
    foreach (range(1, 3) as $round) {
        $pids = [...$pids, ...array_keys($server->onEveryWorker("/page.php?s=$status"))];
    }
    echo "$name: ", count(array_unique($pids)), ' workers, ', count(glob("$home/var/breakpoints.status.d/*.jsonl")),
        " process files\n  ", preg_replace('/last seen .*/', 'last seen T', agent_view('--status', $config)),
        '  ', $server->stop();
}
?>
--EXPECT--
static: 4 workers, 4 process files
  logpoint price page.php:2: placed before line 2 in top-level code; 36 hits, 24 fired, 12 condition false; last seen T
  server log clean
ondemand, 2 requests a worker: 8 workers, 8 process files
  logpoint price page.php:2: placed before line 2 in top-level code; 36 hits, 24 fired, 12 condition false; last seen T
  server log clean
