--TEST--
Across requests with the opcode cache: cached code keeps its calls, a new id recompiles the file, stale calls fire nothing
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
    'app.php' => "<?php\nfunction work(\$n) {\n    \$double = \$n * 2;\n    return \$double;\n}\n\$result = work((int) \$_GET['n']);\n",
    'agent.php' => <<<'PHP'
        <?php
        $at = ['sourceRoot' => __DIR__];
        foreach (array_filter(explode(',', $_GET['ids'] ?? '')) as $id) {
            match ($id) {
                'a' => moorlantern_debugger_add_snapshot('app.php', 4, $at + ['snapshotId' => 'a', 'expressions' => ['$double']]),
                'b' => moorlantern_debugger_add_logpoint('app.php', 3, 'INFO', 'n is $0', $at + ['snapshotId' => 'b', 'expressions' => ['$n']]),
                'c' => moorlantern_debugger_add_snapshot('app.php', 6, $at + ['snapshotId' => 'c', 'maxDepth' => -1]),
            };
        }
        include __DIR__ . '/app.php';
        $fired = [];
        foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
            $fired[] = $snapshot['id'] . ($snapshot['evaluatedExpressions'] ? ' ' . json_encode($snapshot['evaluatedExpressions']) : '');
        }
        foreach (moorlantern_debugger_list_logpoints() as $message) {
            $fired[] = $message['message'];
        }
        echo opcache_get_status(false)['opcache_statistics']['misses'], "\n", $fired ? implode('; ', $fired) : 'nothing fired';
        PHP,
    // compiles app.php again in a request that registers nothing
    'recompile.php' => "<?php\nopcache_invalidate(__DIR__ . '/app.php', true);\ninclude __DIR__ . '/app.php';\necho opcache_get_status(false)['opcache_statistics']['misses'], \"\\nrecompiled\";\n",
];
$requests = [
    ['a,b', 5, 'registers and includes'],
    ['a,b', 7, 'the same ids again'],
    ['a,b,c', 8, 'a new id'],
    ['', 9, 'no breakpoints'],
    ['a', 3, 'a subset'],
    [null, 0, 'recompiled without breakpoints'],
    // that compilation placed nothing, so a is placed again
    ['a', 4, 'after that compilation'],
];
foreach (['without the JIT' => [], 'with the JIT' => ['opcache.jit' => 'tracing', 'opcache.jit_buffer_size' => '32M']] as $label => $jit) {
    echo "$label:\n";
    $server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9] + $jit);
    $misses = null;
    foreach ($requests as [$ids, $n, $what]) {
        $path = $ids === null ? '/recompile.php?n=0' : "/agent.php?ids=$ids&n=$n";
        [$count, $result] = explode("\n", $server->get($path), 2);
        $new = $misses === null ? 'first' : (string) ((int) $count - $misses);
        $misses = (int) $count;
        printf("  %-31s new misses: %-5s %s\n", "$what:", $new, $result);
    }
    echo '  ', $server->stop();
}
?>
--EXPECT--
without the JIT:
  registers and includes:         new misses: first a {"$double":10}; n is 5
  the same ids again:             new misses: 0     a {"$double":14}; n is 7
  a new id:                       new misses: 1     c; a {"$double":16}; n is 8
  no breakpoints:                 new misses: 0     nothing fired
  a subset:                       new misses: 0     a {"$double":6}
  recompiled without breakpoints: new misses: 2     recompiled
  after that compilation:         new misses: 1     a {"$double":8}
  server log clean
with the JIT:
  registers and includes:         new misses: first a {"$double":10}; n is 5
  the same ids again:             new misses: 0     a {"$double":14}; n is 7
  a new id:                       new misses: 1     c; a {"$double":16}; n is 8
  no breakpoints:                 new misses: 0     nothing fired
  a subset:                       new misses: 0     a {"$double":6}
  recompiled without breakpoints: new misses: 2     recompiled
  after that compilation:         new misses: 1     a {"$double":8}
  server log clean
