--TEST--
A breakpoint that reaches every worker of a pool compiles its file once for the pool
--DESCRIPTION--
The goal for pools of worker processes that share the opcode cache: the
record of which breakpoints the cached code carries is shared as well, so
that the first worker's compilation serves the others. Today each worker
keeps its own record (compilations_across_pool.phpt prints the figures).
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
die('skip the workers of a pool keep their own record of the breakpoints in the cached code: each compiles the file again');
require __DIR__ . '/../support/server.inc';
foreach (['fpm', 'prefork'] as $kind) {
    if ($why = TestServer::unavailable($kind)) die("skip $why");
}
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
foreach (['fpm', 'prefork'] as $kind) {
    $server = TestServer::start(POOL_SCRIPTS, POOL_INI, $kind, ['workers' => 4]);
    $server->onEveryWorker('/plain.php');
    $before = $server->opcacheStatus()['opcache_statistics']['misses'];
    $rounds = [pool_round($server), pool_round($server)];
    $compiled = $server->opcacheStatus()['opcache_statistics']['misses'] - $before;
    echo "$kind: ", implode('; ', $rounds), "; $compiled compilation\n";
    $server->stop();
}
?>
--EXPECT--
fpm: 4 workers: 4 fired; 4 workers: 4 fired; 1 compilation
prefork: 4 workers: 4 fired; 4 workers: 4 fired; 1 compilation
