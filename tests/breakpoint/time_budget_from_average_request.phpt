--TEST--
The time budget is 1% of the process's average request time when that is smaller than max_time
--DESCRIPTION--
A probe fires one snapshot whose callback spends some time, then asks whether
a second one still fires. With max_time at 200 ms, after three requests of
a second the budget is about 7.5 ms (1% of the average, the probe's own
request counted), where a fresh process gives 200 ms. The spends are 40 ms
and 0.1 ms: the margins stay wide on a loaded machine, whose timers
overshoot.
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
    'slow.php' => "<?php\nusleep(1000000);\necho 'slept';\n",
    'probe.php' => <<<'PHP'
        <?php
        // No locals: the time spent is the callback's, not the copy of the superglobals.
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'spend', 'maxDepth' => -1, 'callback' => function () {
            usleep((int) $_GET['us']);
        }]);
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'next', 'maxDepth' => -1]);
        moorlantern_debugger_snapshot('spend');
        echo moorlantern_debugger_snapshot('next') ? "within budget\n" : "over budget\n";
        PHP,
];
$ini = ['moorlantern_debugger.max_time' => 200];
$server = TestServer::start($scripts, $ini);
echo "first request of the process, spending 40 ms: ", $server->get('/probe.php?us=40000');
echo $server->stop();

// Three requests of about a second first.
$server = TestServer::start($scripts, $ini);
foreach (range(1, 3) as $i) {
    $server->get('/slow.php');
}
echo "after requests of a second, spending 40 ms: ", $server->get('/probe.php?us=40000');
echo "spending 0.1 ms: ", $server->get('/probe.php?us=100');
echo $server->stop();
?>
--EXPECT--
first request of the process, spending 40 ms: within budget
server log clean
after requests of a second, spending 40 ms: over budget
spending 0.1 ms: within budget
server log clean
