--TEST--
After the opcode cache of Apache's prefork children restarts, a breakpoint fires in every worker again, and a change made after the restart takes effect
--DESCRIPTION--
The restarts (opcache_reset() in one worker, memory exhausted) and the
rounds are those of tests/support/pool_cache_restart.inc.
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
require __DIR__ . '/../support/pool_cache_restart.inc';
pool_cache_restarts('prefork');
?>
--EXPECT--
prefork, opcache_reset() in one worker:
  before: 4 workers: 4 fired
  restarts: manual yes, out of memory no
  included app.php without the breakpoint
  after: 4 workers: 4 fired
  moved: 4 workers: 4 fired
  server log clean
prefork, memory exhausted:
  before: 4 workers: 4 fired
  restarts: manual no, out of memory yes
  included app.php without the breakpoint
  after: 4 workers: 4 fired
  moved: 4 workers: 4 fired
  server log clean
