--TEST--
Breakpoints at every line of every file of a corpus of PHP libraries leave each file compiling as it does without them
--DESCRIPTION--
The corpus is the PHP code that four of Debian's library packages install
(php-twig, php-monolog, php-symfony-console, php-league-commonmark, which the
test command installs), named so that what else the machine has installed
under /usr/share/php changes neither the files nor the time. Each file is
compiled (not run) by the opcode cache twice in the same run: once without
breakpoints, then with a snapshot and a logpoint registered at each of its
lines. A file fails when the two differ: it compiles only without
breakpoints, the breakpoint on its last line was not placed, or the engine
said something else while compiling it (its own deprecation messages for
the library's code, which differ by engine version, are expected alike in
both). Under valgrind (run-tests.php -m) every fifth file is compiled, which
keeps the test within its time there.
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
if (getenv('USE_ZEND_ALLOC') === '0') {
    $files = array_values(array_filter($files, fn ($index) => $index % 5 === 0, ARRAY_FILTER_USE_KEY));
}
$without = corpus_compile($files, false);
$with = corpus_compile($files, true);
$compiled = count(array_filter($without, fn ($said) => str_ends_with($said, "\ncompiled") || $said === 'compiled'));
// A baseline in which few files compile would let the comparison pass
// without testing anything.
echo $compiled >= count($files) * 0.9 ? "the corpus compiles without breakpoints" : "only $compiled of " . count($files) . " files compile without breakpoints", "\n";
$problems = [];
foreach ($files as $file) {
    if (($with[$file] ?? null) !== ($without[$file] ?? null)) {
        $problems[] = "$file\n  without breakpoints:\n    " . str_replace("\n", "\n    ", $without[$file] ?? 'not reached')
            . "\n  with breakpoints:\n    " . str_replace("\n", "\n    ", $with[$file] ?? 'not reached');
    }
}
echo $problems ? implode("\n", $problems) . "\n" : "every file compiles with breakpoints as it does without them\n";
?>
--EXPECT--
the corpus compiles without breakpoints
every file compiles with breakpoints as it does without them
