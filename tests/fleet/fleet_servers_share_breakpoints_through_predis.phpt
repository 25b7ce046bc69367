--TEST--
Fleet through Predis: two servers share breakpoints, one capture of a one-shot snapshot, results and status in one Redis
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/fleet.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if (!in_array('predis', TestRedis::clients(), true)) die("skip Predis (Debian's php-nrk-predis) or the filter extension it needs is missing");
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/fleet_servers.inc';
fleet_servers('predis');
?>
--EXPECTF--
source root HOME/app
set logpoint paid at page.php:5 in Redis at 127.0.0.1:PORT
set snapshot once at page.php:5 in Redis at 127.0.0.1:PORT
every worker of both servers had the breakpoints a second after they were placed: yes
18 of 18 racing requests answered
snapshot captured 1 time(s) across 6 racers on 2 servers
its locals: {"total":100,"server":"server%d"}, watch: {"count($order)":2}
log messages: total 100 on server1, total 100 on server2, as often from each server: yes
every firing is in the stream: yes
processes in the stream: every worker
logpoint paid page.php:5: placed before line 5 in top-level code; ALL hits, ALL fired; last seen TIME
snapshot once page.php:5: placed before line 5 in top-level code; %d hits, %d fired; last seen TIME; captured 1 time, no longer registered
processes in the status: every worker
ctl tail --count 2:
log TIME [INFO] HOME/app/page.php:5 total 100 on server%d (paid, request %s)
log TIME [INFO] HOME/app/page.php:5 total 100 on server%d (paid, request %s)
removed 1 breakpoint(s)
removed everywhere a second later: yes
status logs: nothing
servers' logs clean
