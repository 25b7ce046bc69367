--TEST--
Compilations of a file when a breakpoint reaches every worker of a pool (figures printed)
--DESCRIPTION--
The workers of a PHP-FPM pool and of Apache's prefork children share the
opcode cache, but each keeps its own record of the breakpoints that the
cached code carries: each worker that registers the breakpoint first drops
the file, which is compiled again. The test prints the compilations (the
cache's misses) of the breakpoint's file in the first round over the pool,
where one for the pool is the goal (see
compilations_across_pool_once.phpt), and in the second, where nothing
should be compiled. Measured on 4 workers: 5 or 6 in the first round (the
first compilation, then each worker's drop) and 0 to 2 in the second (a
worker whose first request found another worker's compilation in the cache
did not record it, and drops it again).
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if (TestServer::unavailable('fpm') && TestServer::unavailable('prefork')) die('skip ' . TestServer::unavailable('fpm'));
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
foreach (['fpm', 'prefork'] as $kind) {
    foreach ([1, 0] as $validate) {
        $name = "$kind, 4 workers, validate_timestamps=$validate";
        if ($why = TestServer::unavailable($kind)) {
            echo "$name: skipped, $why\n";
            continue;
        }
        $server = TestServer::start(POOL_SCRIPTS, ['opcache.validate_timestamps' => $validate] + POOL_INI, $kind, ['workers' => 4]);
        // The rig's scripts, compiled before counting.
        $server->onEveryWorker('/plain.php');
        $misses = [$server->opcacheStatus()['opcache_statistics']['misses']];
        foreach (range(1, 2) as $round) {
            $line = pool_round($server);
            $status = $server->opcacheStatus(['app.php']);
            $misses[] = $status['opcache_statistics']['misses'];
            $compiled = $misses[$round] - $misses[$round - 1];
            echo "$name: round $round, $line, $compiled compilations\n";
        }
        echo $server->stop();
    }
}
?>
--EXPECTF--
fpm, 4 workers, validate_timestamps=1: round 1, 4 workers: 4 fired, %d compilations
fpm, 4 workers, validate_timestamps=1: round 2, 4 workers: 4 fired, %d compilations
server log clean
fpm, 4 workers, validate_timestamps=0: round 1, 4 workers: 4 fired, %d compilations
fpm, 4 workers, validate_timestamps=0: round 2, 4 workers: 4 fired, %d compilations
server log clean
prefork, 4 workers, validate_timestamps=1: round 1, 4 workers: 4 fired, %d compilations
prefork, 4 workers, validate_timestamps=1: round 2, 4 workers: 4 fired, %d compilations
server log clean
prefork, 4 workers, validate_timestamps=0: round 1, 4 workers: 4 fired, %d compilations
prefork, 4 workers, validate_timestamps=0: round 2, 4 workers: 4 fired, %d compilations
server log clean
