--TEST--
Across requests with the opcode cache: the status reads the record of the cached code, and a breakpoint that cannot be placed costs one compilation
--DESCRIPTION--
Each request registers one breakpoint, may include the file, and reports the
status and whether the file was compiled in the meantime. The same with the
record shared (the default), kept per process (size 0), and with a record
too small for the breakpoint's id (kept per process for that file).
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
    'app.php' => "<?php\n\n\$reached = true;\n",
    'page.php' => <<<'PHP'
        <?php
        $options = ['snapshotId' => $_GET['id'], 'callback' => function () {}];
        $_GET['kind'] === 'snapshot'
            ? moorlantern_debugger_add_snapshot($_GET['file'], (int) $_GET['line'], $options)
            : moorlantern_debugger_add_logpoint($_GET['file'], (int) $_GET['line'], 'INFO', 'x', $options);
        if ($_GET['include']) {
            include __DIR__ . '/app.php';
        }
        $s = moorlantern_debugger_breakpoint_status()[0];
        echo $s['state'], $s['state'] === 'placed' ? " before line $s[placedLine]" : '', ", hits $s[hits]";
        PHP,
    'info.php' => <<<'PHP'
        <?php
        ob_start();
        (new ReflectionExtension('moorlantern_debugger'))->info();
        preg_match('/Breakpoint placements\s*(?:<\/td><td[^>]*>|=> )([^<\n]*)/', ob_get_clean(), $row);
        echo trim($row[1]);
        PHP,
];
$steps = [
    ['snapshot', 3, 0, 'in a file never compiled', 'missing.php'],
    ['snapshot', 3, 0, 'registered again', 'missing.php'],
    ['snapshot', 3, 1, 'compiled with it'],
    ['snapshot', 3, 0, 'registered again, file not included'],
    ['snapshot', 3, 1, 'registered again, file included'],
    ['snapshot', 1, 0, 'moved before the first statement'],
    ['snapshot', 1, 1, 'then included'],
    ['snapshot', 1, 0, 'registered again'],
    ['snapshot', 1, 1, 'registered again, file included'],
    ['logpoint', 1, 0, 'a logpoint with the same id and line'],
    ['logpoint', 1, 1, 'then included'],
    ['snapshot', 3, 1, 'the snapshot back at its line'],
];
foreach ([['2M', 'bp'], ['0', 'bp'], ['64K', str_repeat('long', 80)]] as [$size, $id]) {
    $server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.placement_record_size' => $size,
        'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9]);
    $server->opcacheStatus();
    $misses = fn () => $server->opcacheStatus()['opcache_statistics']['misses'];
    echo "record size $size, id of ", strlen($id), " bytes:\n";
    $server->get('/page.php?' . http_build_query(['kind' => 'logpoint', 'id' => 'warm', 'line' => 0, 'include' => 0, 'file' => 'app.php']));
    $before = $misses();
    foreach ($steps as $step) {
        [$kind, $line, $include, $label, $file] = $step + [4 => 'app.php'];
        $status = $server->get('/page.php?' . http_build_query(compact('kind', 'id', 'line', 'include', 'file')));
        $after = $misses();
        printf("  %-40s %s; %d compilation%s\n", "$label:", $status, $after - $before, $after - $before === 1 ? '' : 's');
        $before = $after;
    }
    echo '  record: ', $server->get('/info.php'), "\n";
    echo $server->stop();
}
?>
--EXPECT--
record size 2M, id of 2 bytes:
  in a file never compiled:                notCompiled, hits 0; 0 compilations
  registered again:                        notCompiled, hits 0; 0 compilations
  compiled with it:                        placed before line 3, hits 1; 1 compilation
  registered again, file not included:     placed before line 3, hits 0; 0 compilations
  registered again, file included:         placed before line 3, hits 1; 0 compilations
  moved before the first statement:        awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  registered again:                        noStatement, hits 0; 0 compilations
  registered again, file included:         noStatement, hits 0; 0 compilations
  a logpoint with the same id and line:    awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  the snapshot back at its line:           placed before line 3, hits 1; 1 compilation
  record: shared, 2097152 bytes: 4 of 6144 files, 1 of 4096 entries, 0 stores kept per process
server log clean
record size 0, id of 2 bytes:
  in a file never compiled:                notCompiled, hits 0; 0 compilations
  registered again:                        notCompiled, hits 0; 0 compilations
  compiled with it:                        placed before line 3, hits 1; 1 compilation
  registered again, file not included:     placed before line 3, hits 0; 0 compilations
  registered again, file included:         placed before line 3, hits 1; 0 compilations
  moved before the first statement:        awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  registered again:                        noStatement, hits 0; 0 compilations
  registered again, file included:         noStatement, hits 0; 0 compilations
  a logpoint with the same id and line:    awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  the snapshot back at its line:           placed before line 3, hits 1; 1 compilation
  record: kept per process
server log clean
record size 64K, id of 320 bytes:
  in a file never compiled:                notCompiled, hits 0; 0 compilations
  registered again:                        notCompiled, hits 0; 0 compilations
  compiled with it:                        placed before line 3, hits 1; 1 compilation
  registered again, file not included:     placed before line 3, hits 0; 0 compilations
  registered again, file included:         placed before line 3, hits 1; 0 compilations
  moved before the first statement:        awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  registered again:                        noStatement, hits 0; 0 compilations
  registered again, file included:         noStatement, hits 0; 0 compilations
  a logpoint with the same id and line:    awaitingCompilation, hits 0; 0 compilations
  then included:                           noStatement, hits 0; 1 compilation
  the snapshot back at its line:           placed before line 3, hits 1; 1 compilation
  record: shared, 65536 bytes: 4 of 192 files, 0 of 128 entries, 4 stores kept per process
server log clean
