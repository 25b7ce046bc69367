--TEST--
A breakpoint change costs one compilation of its file for Apache's prefork children, a repeat or a new worker none
--DESCRIPTION--
The workers share the opcode cache and the record of which breakpoint ids
each cached file carries: the worker that registers a new breakpoint first
(one request, before one to each worker) drops the file and compiles it
with the call, the others find the call in the cache. A worker that replaces a recycled one has registered nothing
before and compiles nothing either. A breakpoint that the compilation
could not place (ticks.php declares ticks) costs its one compilation too,
and none after: the record says it was not placed, which a worker does not
take for a compilation that lacks it. compilations_across_prefork_pool.phpt
prints the same figures where the record is not shared.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
if ($why = TestServer::unavailable('prefork')) die("skip $why");
if (!pool_record_shared()) die('skip the workers keep their own record of the breakpoints in the cached code: each compiles the file again');
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_breakpoint.inc';
pool_change_compilations('prefork', true);
?>
--EXPECTF--
prefork, timestamps validated:
  added: one worker fired, then 4 workers: 4 fired, 1 compiled
  same again: one worker fired, then 4 workers: 4 fired, 0 compiled
  moved to another line, new id: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved one again: one worker fired, then 4 workers: 4 fired, 0 compiled
  in a file with ticks, not placed: one worker missed, then 4 workers: 4 missed, 1 compiled
  not placed again: one worker missed, then 4 workers: 4 missed, 0 compiled
  workers: 4
  server log clean
prefork, timestamps not validated:
  added: one worker fired, then 4 workers: 4 fired, 1 compiled
  same again: one worker fired, then 4 workers: 4 fired, 0 compiled
  moved to another line, new id: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved one again: one worker fired, then 4 workers: 4 fired, 0 compiled
  in a file with ticks, not placed: one worker missed, then 4 workers: 4 missed, 1 compiled
  not placed again: one worker missed, then 4 workers: 4 missed, 0 compiled
  workers: 4
  server log clean
prefork, tracing JIT:
  added: one worker fired, then 4 workers: 4 fired, 1 compiled
  same again: one worker fired, then 4 workers: 4 fired, 0 compiled
  moved to another line, new id: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved one again: one worker fired, then 4 workers: 4 fired, 0 compiled
  in a file with ticks, not placed: one worker missed, then 4 workers: 4 missed, 1 compiled
  not placed again: one worker missed, then 4 workers: 4 missed, 0 compiled
  workers: 4
  server log clean
prefork, 2 connections a child:
  added: one worker fired, then 4 workers: 4 fired, 1 compiled
  same again: one worker fired, then 4 workers: 4 fired, 0 compiled
  moved to another line, new id: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved one again: one worker fired, then 4 workers: 4 fired, 0 compiled
  in a file with ticks, not placed: one worker missed, then 4 workers: 4 missed, 1 compiled
  not placed again: one worker missed, then 4 workers: 4 missed, 0 compiled
  workers: %d
  server log clean
