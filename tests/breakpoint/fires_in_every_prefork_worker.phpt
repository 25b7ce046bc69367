--TEST--
A breakpoint fires in every child process of Apache's prefork MPM, new children included
--DESCRIPTION--
As for the PHP-FPM pool: one request to each of four children at once, three
rounds; with MaxConnectionsPerChild 2 the third round lands on children
Apache started since.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('prefork')) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
$configurations = [
    'timestamps validated' => [['opcache.validate_timestamps' => 1], []],
    'timestamps not validated' => [['opcache.validate_timestamps' => 0], []],
    'tracing JIT' => [['opcache.jit' => 'tracing', 'opcache.jit_buffer_size' => '16M'], []],
    '2 connections a child' => [[], ['maxRequests' => 2]],
];
foreach ($configurations as $name => [$ini, $options]) {
    $server = TestServer::start(POOL_SCRIPTS, $ini + POOL_INI, 'prefork', $options + ['workers' => 4]);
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
timestamps validated:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
timestamps not validated:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
tracing JIT:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 4
  configuration: the server's php.ini alone
  server log clean
2 connections a child:
  round 1, 4 workers: 4 fired
  round 2, 4 workers: 4 fired
  round 3, 4 workers: 4 fired
  distinct workers: 8
  configuration: the server's php.ini alone
  server log clean
