--TEST--
Breakpoints at every line of a file that ends in a compile error leave the error as the engine gives it
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
// The engine itself leaks what a fatal compile error leaves behind when its
// allocator is off (run-tests.php -m).
if (getenv('USE_ZEND_ALLOC') === '0') die('skip a fatal compile error leaks without the engine\'s allocator');
?>
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$agent = <<<'PHP'
    <?php
    $file = getenv('FIXTURE');
    if (getenv('BREAKPOINTS')) {
        $last = count(file($file)) + 2;
        foreach ([-1, 0, 1 << 32, (1 << 32) + 3] as $line) {
            moorlantern_debugger_add_logpoint(basename($file), $line, 'INFO', "line $line", ['sourceRoot' => dirname($file)]);
        }
        for ($line = 1; $line <= $last; $line++) {
            moorlantern_debugger_add_snapshot(basename($file), $line, ['sourceRoot' => dirname($file), 'snapshotId' => "s$line", 'maxDepth' => 1]);
            moorlantern_debugger_add_logpoint(basename($file), $line, 'INFO', "line $line", ['sourceRoot' => dirname($file)]);
        }
    }
    require $file;
    fwrite(STDERR, count(moorlantern_debugger_list_logpoints()) . " messages\n");
    PHP;
foreach (glob(__DIR__ . '/fatal_fixtures/*.php') as $fixture) {
    putenv("FIXTURE=$fixture");
    putenv('BREAKPOINTS=');
    $plain = run_php($agent, ['moorlantern_debugger.max_time' => 100000]);
    putenv('BREAKPOINTS=1');
    $instrumented = run_php($agent, ['moorlantern_debugger.max_time' => 100000]);
    [$plainOutput] = explode("0 messages\n", $plain, 2);
    // A file that ends in a fatal error prints no count: its output is compared whole.
    if (!preg_match('/^(.*?)(\d+) messages\n$/s', $instrumented, $m)) {
        $m = [null, $instrumented, 0];
    }
    $fires = (int) ($m[2] ?? 0);
    echo basename($fixture), ': ', ($m[1] ?? null) === $plainOutput ? 'same output' : "differs:\n$plain\n---\n$instrumented", ', ',
        $fires > 0 ? 'logpoints fired' : 'nothing fired', "\n";
}
?>
--EXPECT--
strict_types_block.php: same output, nothing fired
