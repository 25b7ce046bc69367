--TEST--
Many requests on many threads register breakpoints in the same files: each sees only its own results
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
$scripts = [];
for ($f = 0; $f < 3; $f++) {
    $scripts["lib/part$f.php"] = "<?php\nfunction part$f(int \$n) {\n    \$value = \$n * 10 + $f;\n    return \$value;\n}\n";
}
$scripts['worker.php'] = <<<'PHP'
    <?php
    $n = (int) $_GET['n'];
    $subset = (int) ($_GET['subset'] ?? 7);  // bit f: breakpoints in part f
    $at = ['sourceRoot' => __DIR__ . '/lib'];
    for ($f = 0; $f < 3; $f++) {
        if ($subset & (1 << $f)) {
            moorlantern_debugger_add_snapshot("part$f.php", 4, $at + ['snapshotId' => "s$f", 'expressions' => ['$value']]);
            moorlantern_debugger_add_logpoint("part$f.php", 3, 'INFO', "part$f n=\$0", $at + ['snapshotId' => "l$f", 'expressions' => ['$n']]);
        }
    }
    $expected = [];
    for ($f = 0; $f < 3; $f++) {
        require_once __DIR__ . "/lib/part$f.php";
        ("part$f")($n);
        if ($subset & (1 << $f)) {
            $expected['snapshots']["s$f"] = $n * 10 + $f;
            $expected['messages'][] = "part$f n=$n";
        }
    }
    $got = [];
    foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
        $got['snapshots'][$snapshot['id']] = $snapshot['evaluatedExpressions']['$value'];
    }
    foreach (moorlantern_debugger_list_logpoints() as $message) {
        $got['messages'][] = $message['message'];
    }
    // With a subset, the cached code may carry calls that this request did
    // not register (they fire nothing) or lack some that it did (those
    // files were compiled by another request): never another request's values.
    $own = true;
    foreach ($got['snapshots'] ?? [] as $id => $value) {
        $own = $own && ($expected['snapshots'][$id] ?? null) === $value;
    }
    foreach ($got['messages'] ?? [] as $message) {
        $own = $own && in_array($message, $expected['messages'] ?? [], true);
    }
    if (!isset($_GET['subset'])) {
        echo $got === $expected ? 'all fired with own values' : 'wrong: ' . json_encode($got);
    } else {
        echo $own ? 'only own values' : 'foreign values: ' . json_encode($got);
    }
    PHP;
$server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9]);
$same = [];
for ($n = 0; $n < 2000; $n++) {
    $same[] = "/worker.php?n=$n";
}
echo "the same breakpoints in every request:\n";
foreach (array_count_values($server->getAll($same, 32)) as $body => $count) {
    echo "  $count x $body\n";
}
$subsets = [];
for ($n = 0; $n < 2000; $n++) {
    $subsets[] = "/worker.php?n=$n&subset=" . ($n % 8);
}
echo "different subsets:\n";
foreach (array_count_values($server->getAll($subsets, 32)) as $body => $count) {
    echo "  $count x $body\n";
}
echo $server->stop();
?>
--EXPECT--
the same breakpoints in every request:
  2000 x all fired with own values
different subsets:
  2000 x only own values
server log clean
