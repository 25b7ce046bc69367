--TEST--
After many threads compiled a file at once with different breakpoints, a request alone still finds its own in the cached code
--DESCRIPTION--
Each request registers one of three ids in the same file, so the cached code
keeps being dropped and compiled again by requests on several threads at
once; the cache keeps only one of those compilations. The record of which
ids the cached code carries must be that compilation's: when it named the
ids of a compilation that the cache did not keep, a later request would not
drop the file and its breakpoint would stay silent for good. During the load
a breakpoint may miss (another request's compilation was cached); afterwards
every request alone must see its own fire.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$scripts = [
    'lib.php' => "<?php\nfunction work(int \$n) {\n    \$value = \$n * 2;\n    return \$value;\n}\n",
    'worker.php' => <<<'PHP'
        <?php
        $n = (int) $_GET['n'];
        moorlantern_debugger_add_snapshot('lib.php', 4, ['sourceRoot' => __DIR__, 'snapshotId' => 'id' . ($n % 3),
            'expressions' => ['$value']]);
        require __DIR__ . '/lib.php';
        work($n);
        $snapshot = moorlantern_debugger_list_snapshots()[0] ?? null;
        echo $snapshot === null ? 'silent' : ($snapshot['evaluatedExpressions']['$value'] === 2 * $n ? 'fired' : 'wrong');
        PHP,
];
$server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.max_time' => 100000,
    'moorlantern_debugger.max_time_percentage' => 10000]);
$load = array_count_values($server->getAll(array_map(fn($n) => "/worker.php?n=$n", range(0, 2999)), 32));
echo 'wrong during the load: ', $load['wrong'] ?? 0, "\n";
$alone = [];
foreach (range(3000, 3005) as $n) {
    $alone[] = $server->get("/worker.php?n=$n");
}
foreach (array_count_values($alone) as $result => $count) {
    echo "alone: $count x $result\n";
}
echo $server->stop();
?>
--EXPECT--
wrong during the load: 0
alone: 6 x fired
server log clean
