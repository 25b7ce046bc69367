--TEST--
After the opcode cache of a PHP-FPM pool restarts, a breakpoint fires in every worker again, and a change takes effect, each for one compilation of the pool
--DESCRIPTION--
The restarts (opcache_reset() in one worker, memory exhausted) and the
rounds are those of tests/support/pool_cache_restart.inc. A record of the
breakpoints in the cached code that each worker keeps for itself outlives
the cache's restart: a worker then takes the new compilation without the
breakpoint for the old one with it, and does not fire (measured: one to
three workers of four, in about one run of four). The record the workers
share must follow the cache.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable('fpm')) die("skip $why");
require __DIR__ . '/../support/pool_breakpoint.inc';
if (!pool_record_shared()) die('skip each worker keeps its own record of the breakpoints in the cached code, which outlives a restart of the cache');
?>
--FILE--
<?php
require __DIR__ . '/../support/pool_cache_restart.inc';
pool_cache_restarts('fpm');
?>
--EXPECT--
fpm, opcache_reset() in one worker:
  before, round 1: 4 workers: 4 fired
  before, round 2: 4 workers: 4 fired
  before, round 3: 4 workers: 4 fired
  restarts: manual yes, out of memory no
  without the breakpoint: 4 workers: 4 missed
  after: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved: one worker fired, then 4 workers: 4 fired, 1 compiled
  server log clean
fpm, opcache_reset() in one worker, timestamps not validated:
  before, round 1: 4 workers: 4 fired
  before, round 2: 4 workers: 4 fired
  before, round 3: 4 workers: 4 fired
  restarts: manual yes, out of memory no
  without the breakpoint: 4 workers: 4 missed
  after: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved: one worker fired, then 4 workers: 4 fired, 1 compiled
  server log clean
fpm, opcache_reset() in one worker, tracing JIT:
  before, round 1: 4 workers: 4 fired
  before, round 2: 4 workers: 4 fired
  before, round 3: 4 workers: 4 fired
  restarts: manual yes, out of memory no
  without the breakpoint: 4 workers: 4 missed
  after: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved: one worker fired, then 4 workers: 4 fired, 1 compiled
  server log clean
fpm, memory exhausted:
  before, round 1: 4 workers: 4 fired
  before, round 2: 4 workers: 4 fired
  before, round 3: 4 workers: 4 fired
  restarts: manual no, out of memory yes
  without the breakpoint: 4 workers: 4 missed
  after: one worker fired, then 4 workers: 4 fired, 1 compiled
  moved: one worker fired, then 4 workers: 4 fired, 1 compiled
  server log clean
