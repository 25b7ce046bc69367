--TEST--
max_memory is read like strtoll with base 0, in MiB, and taken as unsigned
--DESCRIPTION--
Each case runs in a process of its own: a first firing keeps the given number
of MiB alive, and a second breakpoint fires only while that is within budget.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
// Without the engine's allocator (run-tests.php -m) memory use reads as 0.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator to measure memory');
?>
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$probe = <<<'PHP'
    <?php
    $keep = [];
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'grow', 'callback' => function () use (&$keep) {
        $keep[] = str_repeat('x', (int) getenv('MIB') << 20);
    }]);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'next']);
    moorlantern_debugger_snapshot('grow');
    echo moorlantern_debugger_snapshot('next') ? 'fires' : 'over budget';
    PHP;
foreach ([[null, 8], [null, 12], ['0x10', 12], ['0x10', 20], ['010', 6], ['010', 10],
          ['10M', 8], ['10M', 12], ['none', 0], ['-1', 64]] as [$value, $mib]) {
    putenv("MIB=$mib");
    $ini = ['moorlantern_debugger.max_time' => 10000] + ($value === null ? [] : ['moorlantern_debugger.max_memory' => $value]);
    printf("%-8s keeping %2d MiB: %s\n", $value ?? 'default', $mib, run_php($probe, $ini));
}
?>
--EXPECT--
default  keeping  8 MiB: fires
default  keeping 12 MiB: over budget
0x10     keeping 12 MiB: fires
0x10     keeping 20 MiB: over budget
010      keeping  6 MiB: fires
010      keeping 10 MiB: over budget
10M      keeping  8 MiB: fires
10M      keeping 12 MiB: over budget
none     keeping  0 MiB: over budget
-1       keeping 64 MiB: fires
