--TEST--
The time budget is 1% of the process's average request time when that is smaller than max_time
--DESCRIPTION--
A probe fires one snapshot whose callback spends some time, then asks whether
a second one still fires. After requests of 200 ms the budget lies between
0.5 ms and 4 ms (2 ms by the average), where a fresh process gives 10 ms.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
// Under valgrind (run-tests.php -m) requests take many times as long.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip measures request times, which valgrind stretches');
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$scripts = [
    'slow.php' => "<?php\nusleep(200000);\necho 'slept';\n",
    'probe.php' => <<<'PHP'
        <?php
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'spend', 'callback' => function () {
            usleep((int) $_GET['us']);
        }]);
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'next']);
        moorlantern_debugger_snapshot('spend');
        echo moorlantern_debugger_snapshot('next') ? "within budget\n" : "over budget\n";
        PHP,
];
$server = TestServer::start($scripts);
echo "first request of the process, spending 4 ms: ", $server->get('/probe.php?us=4000');
echo $server->stop();

// Five requests of about 200 ms first: the average is about 200 ms.
$server = TestServer::start($scripts);
foreach (range(1, 5) as $i) {
    $server->get('/slow.php');
}
echo "after requests of 200 ms, spending 4 ms: ", $server->get('/probe.php?us=4000');
echo "spending 0.5 ms: ", $server->get('/probe.php?us=500');
echo $server->stop();
?>
--EXPECT--
first request of the process, spending 4 ms: within budget
server log clean
after requests of 200 ms, spending 4 ms: over budget
spending 0.5 ms: within budget
server log clean
