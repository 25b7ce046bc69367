--TEST--
Lines that are zero, negative, past 32 bits, floats or numeric strings are placed by their low 32 bits, or not at all
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
$lines = [
    'zero' => 0,
    'PHP_INT_MIN, low bits 0' => PHP_INT_MIN,
    '2^32, low bits 0' => 1 << 32,
    'true, line 1 before the first statement' => true,
    '2^32 + 3' => (1 << 32) + 3,
    '-2^32 + 3' => -(1 << 32) + 3,
    'PHP_INT_MAX, past the end' => PHP_INT_MAX,
    'float 3.0' => 3.0,
    'float 2.5' => 2.5,
    'numeric string "3"' => '3',
    'numeric string " 3 "' => ' 3 ',
    'numeric string "3e0"' => '3e0',
];
set_error_handler(function (int $level, string $message) {
    echo "warning: $message\n";
    return true;
});
foreach ($lines as $label => $line) {
    var_dump(moorlantern_debugger_add_logpoint('three_lines.php', $line, 'INFO', $label, [
        'sourceRoot' => __DIR__ . '/placement_fixtures',
        'callback' => function (string $level, string $message) { echo "  [$message]\n"; },
    ]));
}
restore_error_handler();
require __DIR__ . '/placement_fixtures/three_lines.php';
?>
--EXPECT--
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
warning: Implicit conversion from float 2.5 to int loses precision
bool(true)
bool(true)
bool(true)
bool(true)
  [float 2.5]
line 2
  [2^32 + 3]
  [-2^32 + 3]
  [float 3.0]
  [numeric string "3"]
  [numeric string " 3 "]
  [numeric string "3e0"]
line 3
  [PHP_INT_MAX, past the end]
line 4
