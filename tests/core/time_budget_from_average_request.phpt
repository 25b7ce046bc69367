--TEST--
The time budget is max_time_percentage of the process's average request time when that is smaller than max_time
--DESCRIPTION--
A probe fires one snapshot whose callback spends some time, then asks whether
a second one still fires. With max_time at 100 ms and the percentage at 2,
after requests of a second the budget is about 20 ms, where a fresh process
gives 100 ms. The margins are wide so that a slow build or a busy machine
keeps the answers.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
// Set by run-tests.php --asan: a sanitizer build on a loaded machine can stall
// a firing of half a millisecond past a budget of 15 ms.
if (getenv('SKIP_PERF_SENSITIVE')) die('skip timing-sensitive under a sanitizer');
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$scripts = [
    'slow.php' => "<?php\nusleep(1000000);\necho 'slept';\n",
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
$settings = ['moorlantern_debugger.max_time' => 100, 'moorlantern_debugger.max_time_percentage' => 2];
$server = TestServer::start($scripts, $settings);
echo "first request of the process, spending 60 ms: ", $server->get('/probe.php?us=60000');
echo $server->stop();

// Three requests of about a second first: the average is about a second.
$server = TestServer::start($scripts, $settings);
foreach (range(1, 3) as $i) {
    $server->get('/slow.php');
}
echo "after requests of a second, spending 60 ms: ", $server->get('/probe.php?us=60000');
echo "spending 0.5 ms: ", $server->get('/probe.php?us=500');
echo $server->stop();
?>
--EXPECT--
first request of the process, spending 60 ms: within budget
server log clean
after requests of a second, spending 60 ms: over budget
spending 0.5 ms: within budget
server log clean
