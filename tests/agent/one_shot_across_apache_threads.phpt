--TEST--
Agent: in Apache's threaded server, a snapshot of hits 1 is captured once and one of hits 5 five times, with 16 threads firing at once
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if (!PHP_ZTS) die('skip threads need the ZTS engine');
if ($why = TestServer::unavailable('apache')) die("skip $why");
if (!function_exists('moorlantern_debugger_breakpoint_status')) die('skip the extension has no breakpoint status');
?>
--FILE--
<?php
require __DIR__ . '/one_shot_across_workers.inc';
one_shot_across_workers('apache', ['threads' => 32], 16);
?>
--EXPECT--
128 of 128 requests answered
results file: {"once":1,"five":5}
claims file: {"once":1,"five":5}
state file: {"snapshot:once":1,"snapshot:five":5}
registered later: (none)ok
status log: nothing else
server log clean
