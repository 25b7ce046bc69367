--TEST--
Breakpoints at every line of every file of a corpus of PHP libraries leave each file compiling
--DESCRIPTION--
The corpus is the PHP code that four of Debian's library packages install
(php-twig, php-monolog, php-symfony-console, php-league-commonmark, which the
test command installs), named so that what else the machine has installed
under /usr/share/php changes neither the files nor the time. Each file is
compiled (not run) by the opcode cache with a snapshot and a logpoint
registered at each of its lines; a compile error would end the child process
before it reports the file.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/corpus.inc';
if (count(corpus_files()) < 300) die("skip the corpus packages are not installed");
?>
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
require __DIR__ . '/corpus.inc';
$files = corpus_files();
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
