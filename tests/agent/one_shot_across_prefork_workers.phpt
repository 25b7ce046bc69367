--TEST--
Agent: in an Apache prefork server of 8 processes, a snapshot of hits 1 is captured once and one of hits 5 five times, with every worker firing at once
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('prefork')) die("skip $why");
if (!function_exists('moorlantern_debugger_breakpoint_status')) die('skip the extension has no breakpoint status');
?>
--FILE--
<?php
require __DIR__ . '/one_shot_across_workers.inc';
one_shot_across_workers('prefork', ['workers' => 8], 8);
?>
--EXPECT--
64 of 64 requests answered
results file: {"once":1,"five":5}
claims file: {"once":1,"five":5}
state file: {"snapshot:once":1,"snapshot:five":5}
registered later: (none)ok
status log: nothing else
server log clean
