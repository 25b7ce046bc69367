--TEST--
Thousands of requests on many threads register snapshots in several files and include them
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
for ($i = 0; $i < 5; $i++) {
    $scripts["lib/file$i.php"] = "<?php\n\$value = $i;\nreturn \$value * 2;\n";
}
$scripts['worker.php'] = <<<'PHP'
    <?php
    $n = (int) ($_GET['n'] ?? 0);
    $ok = true;
    for ($i = 0; $i < 5; $i++) {
        $root = ['sourceRoot' => __DIR__ . '/lib'];
        // fixed ids, as an agent registers them in every request
        $ok = $ok && moorlantern_debugger_add_snapshot("file$i.php", 2, $root + ['snapshotId' => "fixed-$i"]);
        // generated ids, conditions and expressions
        $ok = $ok && moorlantern_debugger_add_snapshot("file$i.php", 3, $root + [
            'condition' => '$value > ' . ($n % 3), 'expressions' => ['$value', 'strlen("x")']]);
        // the same id registered again, in another file
        $ok = $ok && moorlantern_debugger_add_snapshot('file' . (($i + $n) % 5) . '.php', 2, $root + ['snapshotId' => 'moving']);
        // a refusal in between
        $ok = $ok && !@moorlantern_debugger_add_snapshot("file$i.php", 2, $root + ['expressions' => ['$value = 1']]);
    }
    $sum = 0;
    for ($i = 0; $i < 5; $i++) {
        $sum += include __DIR__ . "/lib/file$i.php";
    }
    echo $ok ? "ok $sum" : "registration failed";
    PHP;

$server = TestServer::start($scripts, ['opcache.enable' => 1]);
$paths = [];
for ($n = 0; $n < 3000; $n++) {
    $paths[] = "/worker.php?n=$n";
}
$started = microtime(true);
$bodies = $server->getAll($paths, 32);
foreach (array_count_values($bodies) as $body => $count) {
    echo "$count x $body\n";
}
echo $server->stop();
?>
--EXPECT--
3000 x ok 20
server log clean
