<?php
// Compiles the generated 5,000-line file, with BREAKPOINTS logpoints spread
// over its lines (none when the extension is not loaded).
$file = (getenv('TREE') ?: __DIR__ . '/../build/tree') . '/big.php';
$breakpoints = (int) getenv('BREAKPOINTS');
for ($i = 0; $i < $breakpoints; $i++) {
    moorlantern_debugger_add_logpoint(basename($file), 3 + intdiv(5000 * $i, max($breakpoints, 1)), 'INFO', 'x',
        ['snapshotId' => "b$i", 'sourceRoot' => dirname($file)]);
}
require $file;
echo function_exists('generated0') ? "compiled\n" : "missing\n";
