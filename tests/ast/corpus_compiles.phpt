--TEST--
Breakpoints at every line of every file of a corpus of PHP libraries leave each file compiling
--DESCRIPTION--
The corpus is the PHP code that Debian's packages install under /usr/share/php.
Each file is compiled (not run) by the opcode cache with a snapshot and a
logpoint registered at each of its lines; a compile error would end the child
process before it reports the file.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
$files = glob('/usr/share/php/*/*') ? iterator_count(new RegexIterator(new RecursiveIteratorIterator(
    new RecursiveDirectoryIterator('/usr/share/php', FilesystemIterator::SKIP_DOTS)), '/\.php$/')) : 0;
if ($files < 300) die("skip fewer than 300 PHP files under /usr/share/php");
?>
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$files = [];
foreach (new RecursiveIteratorIterator(new RecursiveDirectoryIterator('/usr/share/php', FilesystemIterator::SKIP_DOTS)) as $entry) {
    if (str_ends_with($entry->getFilename(), '.php')) {
        $files[] = $entry->getPathname();
    }
}
sort($files);
$compiler = <<<'PHP'
    <?php
    foreach (explode("\n", trim(file_get_contents(getenv('BATCH')))) as $file) {
        $lines = count(file($file));
        $at = ['sourceRoot' => dirname($file)];
        for ($line = 1; $line <= $lines; $line++) {
            moorlantern_debugger_add_snapshot(basename($file), $line, $at + ['snapshotId' => "s$line"]);
            moorlantern_debugger_add_logpoint(basename($file), $line, 'INFO', 'line', $at + ['snapshotId' => "l$line"]);
        }
        if (!opcache_compile_file($file)) {
            echo "not compiled: $file\n";
            continue;
        }
        // The breakpoint on the last line lands in front of the file's last
        // statement. Registered again, it leaves the file in the cache only
        // when that compilation placed it.
        moorlantern_debugger_add_logpoint(basename($file), $lines, 'INFO', 'line', $at + ['snapshotId' => "l$lines"]);
        echo opcache_is_script_cached($file) ? "ok\n" : "not injected: $file\n";
    }
    PHP;
$batchFile = tempnam(sys_get_temp_dir(), 'mld_corpus_');
$compiled = 0;
$problems = [];
foreach (array_chunk($files, 200) as $batch) {
    file_put_contents($batchFile, implode("\n", $batch));
    putenv("BATCH=$batchFile");
    $output = run_php($compiler, ['zend_extension' => ini_get('extension_dir') . '/opcache.so',
        'opcache.enable_cli' => 1, 'opcache.file_update_protection' => 0, 'opcache.memory_consumption' => 256,
        'moorlantern_debugger.max_time' => 100000]);
    $compiled += substr_count($output, "ok\n");
    $rest = trim(str_replace("ok\n", '', $output));
    if ($rest !== '') {
        $problems[] = $rest;
    }
}
unlink($batchFile);
echo $compiled === count($files) ? "every file compiled" : "$compiled of " . count($files) . " files compiled", "\n";
echo $problems ? implode("\n", $problems) . "\n" : "no problems\n";
?>
--EXPECT--
every file compiled
no problems
