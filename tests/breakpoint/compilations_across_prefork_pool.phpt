--TEST--
Compilations of a file when a breakpoint reaches every child process of Apache's prefork MPM, changes and recycled workers included (figures printed)
--DESCRIPTION--
The rounds of breakpoint_change_compiles_once_for_prefork_pool.phpt, but each
change reaching every worker at the same moment, their compilations
printed whether or not the workers share the record of the breakpoints in
the cached code. Measured on 4 workers with a record of each
worker's own: 3 to 8 when a breakpoint is added or moved (each worker drops
the file it finds without its call, and may drop another's fresh
compilation), 0 to 2 when it is repeated (a worker whose request found
another's compilation did not record it), and about one a new worker when
the workers are recycled, and in ticks.php, where no breakpoint is placed,
3 or 4 for every round (each worker takes the compilation without its
breakpoint for one that lacks it); the goal is 1 for a change and 0
otherwise.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('prefork')) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
pool_change_compilations('prefork', false);
?>
--EXPECTF--
prefork, timestamps validated:
  added: 4 workers: 4 fired, %d compiled
  same again: 4 workers: 4 fired, %d compiled
  moved to another line, new id: 4 workers: 4 fired, %d compiled
  moved one again: 4 workers: 4 fired, %d compiled
  in a file with ticks, not placed: 4 workers: 4 missed, %d compiled
  not placed again: 4 workers: 4 missed, %d compiled
  workers: 4
  server log clean
prefork, timestamps not validated:
  added: 4 workers: 4 fired, %d compiled
  same again: 4 workers: 4 fired, %d compiled
  moved to another line, new id: 4 workers: 4 fired, %d compiled
  moved one again: 4 workers: 4 fired, %d compiled
  in a file with ticks, not placed: 4 workers: 4 missed, %d compiled
  not placed again: 4 workers: 4 missed, %d compiled
  workers: 4
  server log clean
prefork, tracing JIT:
  added: 4 workers: 4 fired, %d compiled
  same again: 4 workers: 4 fired, %d compiled
  moved to another line, new id: 4 workers: 4 fired, %d compiled
  moved one again: 4 workers: 4 fired, %d compiled
  in a file with ticks, not placed: 4 workers: 4 missed, %d compiled
  not placed again: 4 workers: 4 missed, %d compiled
  workers: 4
  server log clean
prefork, 2 connections a child:
  added: 4 workers: 4 fired, %d compiled
  same again: 4 workers: 4 fired, %d compiled
  moved to another line, new id: 4 workers: 4 fired, %d compiled
  moved one again: 4 workers: 4 fired, %d compiled
  in a file with ticks, not placed: 4 workers: 4 missed, %d compiled
  not placed again: 4 workers: 4 missed, %d compiled
  workers: %d
  server log clean
