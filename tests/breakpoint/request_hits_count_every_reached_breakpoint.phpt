--TEST--
moorlantern_debugger_request_hits() counts every time the request reaches a breakpoint: fired, condition false, or kept from firing by a budget; 0 until one is reached
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
$root = __DIR__ . '/fixtures_list';
echo 'before: ', moorlantern_debugger_request_hits(), "\n";
moorlantern_debugger_add_breakpoints([
    ['kind' => 'logpoint', 'file' => "$root/order.php", 'line' => 4, 'level' => 'INFO', 'format' => 'x', 'snapshotId' => 'l'],
    ['kind' => 'snapshot', 'file' => "$root/order.php", 'line' => 5, 'condition' => '$sum > 100', 'snapshotId' => 's'],
]);
echo 'registered, none reached: ', moorlantern_debugger_request_hits(), "\n";
require "$root/order.php";
echo 'one call, both reached: ', moorlantern_debugger_request_hits(), "\n";
ini_set('moorlantern_debugger.max_time', '0');
total([1]);
total([2]);
$status = moorlantern_debugger_breakpoint_status();
echo 'with no time left: ', moorlantern_debugger_request_hits(), ', status hits ', array_sum(array_column($status, 'hits')), "\n";
?>
--EXPECT--
before: 0
registered, none reached: 0
7
one call, both reached: 2
with no time left: 6, status hits 6
