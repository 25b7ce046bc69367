--TEST--
memory_limit: what breakpoints hold does not count against the application's limit, which runs out at the same place or later, never earlier, and is named in the fatal error as the application set it
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
// Without the engine's allocator (run-tests.php -m) there is no memory limit.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator and its limit');
?>
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
// A loop that a logpoint reports on (about 9 MB of messages, within the
// default 10 MB budget), then an 8 MB string: 8.8 MB at the peak without
// the debugger, under an 11 MB limit.
$app = <<<'PHP'
    <?php
    for ($i = 0; $i < 60000; $i++) {
        $line = "row $i";
    }
    $big = str_repeat('x', 8 * 1024 * 1024);
    echo "peak reached\n";
    if ($grow = (int) getenv('MLD_GROW')) {
        ini_set('memory_limit', getenv('MLD_LIMIT_LATER') ?: ini_get('memory_limit'));
        $keep = [];
        for ($n = 1; ; $n++) { $keep[] = str_repeat('y', $grow); echo "$n\n"; }
    }
    PHP;
$appFile = sys_get_temp_dir() . '/mld_memory_app_' . getmypid() . '_' . bin2hex(random_bytes(4)) . '.php';
file_put_contents($appFile, $app);
$runner = function (bool $logpoint, int $grow, string $limitLater = '') use ($appFile): array {
    $code = "<?php\n"
        . "putenv('MLD_GROW=$grow'); putenv('MLD_LIMIT_LATER=$limitLater');\n"
        . ($logpoint ? "moorlantern_debugger_add_logpoint(" . var_export(basename($appFile), true)
            . ", 3, 'INFO', 'iteration \$0 of the loop, with some more text to make it longer', "
            . "['expressions' => ['\$i'], 'sourceRoot' => " . var_export(dirname($appFile), true) . "]);\n" : '')
        . "register_shutdown_function(function () { \$m = moorlantern_debugger_list_logpoints(); echo 'messages: ', count(\$m) > 1000 ? 'many' : count(\$m), \"\\n\"; });\n"
        . "include " . var_export($appFile, true) . ";\n";
    $output = run_php($code, ['memory_limit' => '11M', 'display_errors' => 1, 'html_errors' => 0,
        'moorlantern_debugger.max_time' => 100000]);
    preg_match_all('/^(\d+)$/m', $output, $counts);
    $fatal = preg_match('/Fatal error: (Allowed memory size of \d+ bytes) exhausted/', $output, $m) ? $m[1] : 'no fatal error';
    return [str_contains($output, 'peak reached') ? 'peak reached' : 'died before the peak',
        (int) end($counts[1]), $fatal, preg_match('/^messages: (\S+)$/m', $output, $n) ? $n[1] : '?'];
};

[$peak, , , $messages] = $runner(true, 0);
echo "logpoint in the loop: $peak, messages: $messages\n";
foreach ([[1000, ''], [100000, ''], [700000, ''], [1500000, ''], [300000, '20M']] as [$grow, $later]) {
    [, $without, $fatalWithout] = $runner(false, $grow, $later);
    [$peak, $with, $fatalWith] = $runner(true, $grow, $later);
    printf("%7d-byte blocks%s: %s; runs out %s; %s | %s\n", $grow, $later ? ", memory_limit=$later later" : '', $peak,
        $with >= $without ? 'at the same block or later' : "EARLIER ($with < $without)", $fatalWithout, $fatalWith);
}
@unlink($appFile);
?>
--EXPECT--
logpoint in the loop: peak reached, messages: many
   1000-byte blocks: peak reached; runs out at the same block or later; Allowed memory size of 11534336 bytes | Allowed memory size of 11534336 bytes
 100000-byte blocks: peak reached; runs out at the same block or later; Allowed memory size of 11534336 bytes | Allowed memory size of 11534336 bytes
 700000-byte blocks: peak reached; runs out at the same block or later; Allowed memory size of 11534336 bytes | Allowed memory size of 11534336 bytes
1500000-byte blocks: peak reached; runs out at the same block or later; Allowed memory size of 11534336 bytes | Allowed memory size of 11534336 bytes
 300000-byte blocks, memory_limit=20M later: peak reached; runs out at the same block or later; Allowed memory size of 20971520 bytes | Allowed memory size of 20971520 bytes
