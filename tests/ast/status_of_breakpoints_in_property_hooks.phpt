--TEST--
Breakpoint status in PHP 8.4 classes: hooks named as PHP names them (Class::$property::get, also of a promoted parameter and of an anonymous class), and a declaration line placed at its class's line
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip property hooks are PHP 8.4');
--FILE--
<?php
$lines = [20 => 'set hook of a promoted parameter', 27 => '=> body of a promoted parameter', 30 => 'constructor body',
    35 => 'get hook', 43 => 'set hook', 41 => '=> body', 79 => 'get hook of an anonymous class'];
foreach ($lines as $line => $label) {
    moorlantern_debugger_add_logpoint(__DIR__ . '/fixtures_84/property_hooks.php', $line, 'INFO', 'x', ['snapshotId' => $label]);
}
ob_start();
require __DIR__ . '/fixtures_84/property_hooks.php';
ob_end_clean();
foreach (moorlantern_debugger_breakpoint_status() as $s) {
    echo "$s[id] (line $s[line]): $s[state] before line $s[placedLine] in ", $s['placedIn'] ?? 'top-level code', "\n";
}
?>
--EXPECT--
set hook of a promoted parameter (line 20): placed before line 20 in Rectangle::$width::set
=> body of a promoted parameter (line 27): placed before line 15 in top-level code
constructor body (line 30): placed before line 30 in Rectangle::__construct
get hook (line 35): placed before line 35 in Rectangle::$area::get
set hook (line 43): placed before line 43 in Rectangle::$label::set
=> body (line 41): placed before line 15 in top-level code
get hook of an anonymous class (line 79): placed before line 79 in class@anonymous::$doubled::get
