--TEST--
Concurrent requests capture snapshots of their own locals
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
$worker = <<<'PHP'
    <?php
    function work(int $n) {
        $local = "value-$n";
        $list = range(0, $n % 7);
        $object = new ArrayObject([$n]);
        moorlantern_debugger_snapshot('work');
        // Used afterwards, so that the optimizer keeps the variables.
        return [$local, $list, $object];
    }
    $n = (int) $_GET['n'];
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'work', 'maxDepth' => 1,
        'expressions' => ['$local', 'count($list)', '$object[0]']]);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'callback', 'maxDepth' => 1,
        'callback' => function (array $snapshot) use ($n) {
            $GLOBALS['from_callback'] = $snapshot['evaluatedExpressions']['$n'] === $n;
        }, 'expressions' => ['$n']]);
    work($n);
    moorlantern_debugger_snapshot('callback');
    $snapshot = moorlantern_debugger_list_snapshots()[0];
    $locals = array_column($snapshot['stackframes'][0]['locals'], 'value', 'name');
    $expected = ["value-$n", $n % 7 + 1, $n];
    $own = $locals['local'] === "value-$n" && array_values($snapshot['evaluatedExpressions']) === $expected;
    echo $own && $GLOBALS['from_callback'] ? 'own' : "mixed up: " . json_encode($snapshot);
    PHP;
// Requests this short have a tiny average, and a busy machine or a sanitizer
// build makes single firings slow: let the budget be no limit here.
$server = TestServer::start(['worker.php' => $worker], ['opcache.enable' => 1,
    'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9]);
$paths = [];
for ($n = 0; $n < 2000; $n++) {
    $paths[] = "/worker.php?n=$n";
}
foreach (array_count_values($server->getAll($paths, 32)) as $body => $count) {
    echo "$count x $body\n";
}
echo $server->stop();
?>
--EXPECT--
2000 x own
server log clean
