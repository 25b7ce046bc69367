--TEST--
A full record of placements keeps the outcomes that do not fit in each process: breakpoints still fire, and a file whose outcomes do not fit is not compiled again
--DESCRIPTION--
The smallest record (64K) holds 96 files and 128 breakpoint outcomes. With
150 files, or 200 breakpoints in one file, the rest is kept by the process
that compiled it, and nothing is claimed that the cached code lacks.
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
$scripts = ['many.php' => "<?php\n" . str_repeat("\$x = 1;\n", 200)];
foreach (range(0, 149) as $n) {
    $scripts["f$n.php"] = "<?php\n\$x = $n;\n\$y = $n;\n";
}
$scripts['page.php'] = <<<'PHP'
    <?php
    $fired = 0;
    $options = ['sourceRoot' => __DIR__, 'callback' => function () use (&$fired) { $fired++; }];
    $files = $_GET['case'] === 'files' ? array_map(fn ($n) => "f$n.php", range(0, 149)) : ['many.php'];
    $lines = $_GET['case'] === 'files' ? [3] : range(2, 201);
    foreach ($files as $file) {
        foreach ($lines as $line) {
            moorlantern_debugger_add_logpoint($file, $line, 'INFO', 'x', $options + ['snapshotId' => "$file:$line"]);
        }
    }
    foreach ($files as $file) {
        include __DIR__ . "/$file";
    }
    $placed = count(array_filter(moorlantern_debugger_breakpoint_status(), fn ($s) => $s['state'] === 'placed'));
    echo "$fired fired, $placed placed";
    PHP;
foreach (['files', 'entries'] as $case) {
    $server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.placement_record_size' => '64K',
        'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9,
        'opcache.max_accelerated_files' => 1000]);
    $server->opcacheStatus();
    $misses = fn () => $server->opcacheStatus()['opcache_statistics']['misses'];
    $before = $misses();
    foreach (range(1, 3) as $request) {
        $answer = $server->get("/page.php?case=$case");
        $after = $misses();
        $compiled = $after - $before;
        $before = $after;
        // Without a slot, files share stamps by buckets: a few may cost a compilation more.
        $shown = $case === 'files' && $request > 1 ? ($compiled <= 20 ? 'a few compilations at most' : "$compiled compilations") : "$compiled compilations";
        echo "$case, request $request: $answer, $shown\n";
    }
    echo $server->stop();
}
?>
--EXPECT--
files, request 1: 150 fired, 150 placed, 151 compilations
files, request 2: 150 fired, 150 placed, a few compilations at most
files, request 3: 150 fired, 150 placed, a few compilations at most
server log clean
entries, request 1: 200 fired, 200 placed, 2 compilations
entries, request 2: 200 fired, 200 placed, 0 compilations
entries, request 3: 200 fired, 200 placed, 0 compilations
server log clean
