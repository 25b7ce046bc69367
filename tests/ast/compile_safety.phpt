--TEST--
Breakpoints at every line of files of every shape never keep them from compiling or change what they do
--EXTENSIONS--
moorlantern_debugger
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
foreach (glob(__DIR__ . '/fixtures/*.php') as $fixture) {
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
assertion_messages.php: same output, logpoints fired
braced_namespaces.php: same output, logpoints fired
statements_of_every_kind.php: same output, logpoints fired
strict_types_and_namespaces.php: same output, logpoints fired
tick_functions.php: same output, nothing fired
tick_functions_in_a_closure.php: same output, nothing fired
