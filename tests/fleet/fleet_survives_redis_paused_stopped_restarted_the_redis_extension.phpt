--TEST--
Fleet through the redis extension: Redis paused, stopped and restarted under load leaves every response right and no request waiting past the timeouts; what was dropped is reported
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/fleet.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if (!in_array('redis', TestRedis::clients(), true)) die("skip the extension folder has no redis extension (Debian's php8.2-redis) and igbinary");
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/fleet_outage.inc';
fleet_outage('redis');
?>
--EXPECTF--
source root HOME/app
set logpoint paid at page.php:5 in Redis at 127.0.0.1:PORT
source root HOME/app
set logpoint paid at page.php:5 in Redis at 127.0.0.1:PORT
%d of %d responses right
up: %d requests, %d fired the logpoint, worst %f ms, %d over 100 ms
paused: %d requests, %d fired the logpoint, worst %f ms, %d over 100 ms
resumed: %d requests, %d fired the logpoint, worst %f ms, %d over 100 ms
stopped: %d requests, %d fired the logpoint, worst %f ms, %d over 100 ms
restarted: %d requests, %d fired the logpoint, worst %f ms, %d over 100 ms
paused: every request fired the logpoint it had: yes; worst time within the timeouts and a margin: yes
stopped: every request fired the logpoint it had: yes; worst time within the timeouts and a margin: yes
connections tried while paused: %d in %f s, by 6 workers: at most one a second each: yes
dropped and reported: %d while paused (%d requests), %d while stopped (%d requests)
dropped results reported once Redis answered: after the pause all, after the restart all
ctl status: host HOST: N results and N status lines dropped while Redis was away or refused them (last reported TIME)
results in the stream since the restart: yes
status log says Redis was away: yes, and back: yes
no password or warning in it: yes
servers' logs clean
