--TEST--
Conditions and expressions run in a JIT-compiled function's scope leave no symbol table behind
--DESCRIPTION--
Code run in a function's scope gives its frame a symbol table, as eval does.
The tracing JIT ends frames of functions without eval and the like without
freeing one, so every hit used to leak a table (about 400 bytes here).
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.jit=tracing
opcache.jit_buffer_size=16M
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=100
--SKIPIF--
<?php
// The setting exists only where the opcode cache is built with its JIT.
if (ini_get('opcache.jit') === false) die('skip the opcode cache has no JIT');
?>
--FILE--
<?php
function work(int $i): int
{
    $double = $i * 2;
    moorlantern_debugger_logpoint('lp');
    moorlantern_debugger_snapshot('sn');
    return $double;
}
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'i=$0 double=$1', ['snapshotId' => 'lp',
    'condition' => '$i % 2500 == 0', 'expressions' => ['$i', '$double']]);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'sn', 'condition' => '$i == 7000',
    'expressions' => ['$double + 1']]);
$sum = 0;
for ($i = 0; $i < 1000; $i++) {
    $sum += work($i);
}
$before = memory_get_usage();
for (; $i < 10000; $i++) {
    $sum += work($i);
}
$grown = memory_get_usage() - $before;
echo $sum, "\n";
// The four messages and the snapshot, a few kilobytes.
echo $grown < 32768 ? "memory flat\n" : "grew by $grown bytes\n";
foreach (moorlantern_debugger_list_logpoints() as $message) {
    echo $message['message'], "\n";
}
$snapshot = moorlantern_debugger_list_snapshots()[0];
echo json_encode($snapshot['evaluatedExpressions']), ' ',
    json_encode(array_column($snapshot['stackframes'][0]['locals'], 'value', 'name')), "\n";
?>
--EXPECT--
99990000
memory flat
i=0 double=0
i=2500 double=5000
i=5000 double=10000
i=7500 double=15000
{"$double + 1":14001} {"i":7000,"double":14000}
