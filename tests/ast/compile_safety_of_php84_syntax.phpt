--TEST--
Breakpoints at every line of files written in PHP 8.4's syntax (property hooks, asymmetric visibility, typed and dynamic class constants, new without parentheses, #[\Deprecated], exit(), lazy objects) never keep them from compiling or change what they do, with and without the opcode cache and its JIT
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip the syntax of PHP 8.4');
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$agent = <<<'PHP'
    <?php
    $file = getenv('FIXTURE');
    if (getenv('BREAKPOINTS')) {
        $last = count(file($file)) + 2;
        for ($line = 1; $line <= $last; $line++) {
            moorlantern_debugger_add_snapshot(basename($file), $line, ['sourceRoot' => dirname($file), 'snapshotId' => "s$line", 'maxDepth' => 1]);
            moorlantern_debugger_add_logpoint(basename($file), $line, 'INFO', "line $line", ['sourceRoot' => dirname($file)]);
        }
    }
    // The count comes first among the shutdown functions: a fixture may end with exit.
    register_shutdown_function(function () {
        fwrite(STDERR, count(moorlantern_debugger_list_logpoints()) . " messages\n");
    });
    require $file;
    PHP;
$modes = ['without the opcode cache' => []];
$cache = ['opcache.enable_cli' => 1, 'opcache.file_update_protection' => 0];
if (is_file(ini_get('extension_dir') . '/opcache.so')) {
    $cache['zend_extension'] = 'opcache';
}
if (isset($cache['zend_extension']) || extension_loaded('Zend OPcache')) {
    $modes['with the opcode cache'] = $cache;
    $modes['with its JIT'] = $cache + ['opcache.jit' => 'tracing', 'opcache.jit_buffer_size' => '16M'];
}
foreach (glob(__DIR__ . '/fixtures_84/*.php') as $fixture) {
    putenv("FIXTURE=$fixture");
    $verdicts = [];
    foreach ($modes as $mode => $ini) {
        $ini += ['moorlantern_debugger.max_time' => 100000];
        putenv('BREAKPOINTS=');
        $plain = run_php($agent, $ini);
        putenv('BREAKPOINTS=1');
        $instrumented = run_php($agent, $ini);
        // The same output once the count's line is taken out, and a count there.
        $fired = preg_match('/^(\d+) messages$/m', $instrumented, $m) ? (int) $m[1] : -1;
        $same = preg_replace('/^\d+ messages\n/m', '', $plain, 1) === preg_replace('/^\d+ messages\n/m', '', $instrumented, 1)
            && str_contains($plain, "\n0 messages\n");
        $verdicts[] = !$same ? "$mode differs:\n$plain\n---\n$instrumented" : ($fired > 0 ? 'ok' : "$mode: nothing fired");
    }
    $verdicts = array_unique($verdicts);
    echo basename($fixture), ': ', $verdicts === ['ok'] ? 'same output, logpoints fired' : implode("\n", $verdicts), "\n";
}
?>
--EXPECT--
newer_syntax.php: same output, logpoints fired
property_hooks.php: same output, logpoints fired
