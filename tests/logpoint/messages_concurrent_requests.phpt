--TEST--
Concurrent requests each collect exactly their own logpoint messages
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
    $n = (int) $_GET['n'];
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'request $0 pass $1', ['snapshotId' => 'pass',
        'expressions' => ['$n', '$i']]);
    $passes = $n % 5 + 1;
    for ($i = 0; $i < $passes; $i++) {
        moorlantern_debugger_logpoint('pass');
    }
    $expected = [];
    for ($i = 0; $i < $passes; $i++) {
        $expected[] = "request $n pass $i";
    }
    $got = array_column(moorlantern_debugger_list_logpoints(), 'message');
    echo $got === $expected ? 'own' : 'mixed up: ' . json_encode($got);
    PHP;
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
