--TEST--
A breakpoint fires in every worker of a PHP-FPM pool behind nginx, new workers included
--DESCRIPTION--
Each round sends one request to each of the pool's four workers at once; the
snapshot each worker lists holds its own pid. With pm.max_requests = 2 the
two first rounds use up the workers, and the third lands on workers the pool
started since, which have registered nothing before.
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
$configurations = [
    'static, timestamps validated' => [['opcache.validate_timestamps' => 1], ['pm' => 'static']],
    'static, timestamps not validated' => [['opcache.validate_timestamps' => 0], ['pm' => 'static']],
    'static, tracing JIT' => [['opcache.jit' => 'tracing', 'opcache.jit_buffer_size' => '16M'], ['pm' => 'static']],
    'ondemand, 2 requests a worker' => [[], ['pm' => 'ondemand', 'maxRequests' => 2]],
    'dynamic, 2 requests a worker' => [[], ['pm' => 'dynamic', 'maxRequests' => 2]],
];
foreach ($configurations as $name => [$ini, $options]) {
    $server = TestServer::start(POOL_SCRIPTS, $ini + POOL_INI, 'fpm', $options + ['workers' => 4]);
    echo "$name:\n";
    $pids = [];
    foreach (range(1, 3) as $round) {
        echo "  round $round, ", pool_round($server, $pids), "\n";
    }
    echo '  distinct workers: ', count(array_unique($pids)), "\n";
    echo '  configuration: ', $server->get('/ini.php'), "\n";
    echo '  ', $server->stop();
}
?>
--EXPECT--
static, timestamps validated:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
static, timestamps not validated:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
static, tracing JIT:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
ondemand, 2 requests a worker:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 8
  configuration: the server's php.ini alone
  server log clean
dynamic, 2 requests a worker:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 8
  configuration: the server's php.ini alone
  server log clean
