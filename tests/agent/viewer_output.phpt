--TEST--
Agent: the viewer shows snapshots stack first, innermost frame first, and log messages with their times
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
date_default_timezone_set('UTC');
$dir = agent_workdir();
$results = "$dir/results.jsonl";
file_put_contents($results, implode("\n", [
    json_encode(['type' => 'log', 'id' => 'paid', 'time' => 1800000000.25, 'level' => 'INFO', 'message' => 'paid 12',
        'file' => '/app/pay.php', 'line' => 17, 'request' => '/pay?id=3']),
    json_encode(['type' => 'snapshot', 'id' => 'slow', 'time' => 1800000001.5, 'file' => '/app/order.php', 'line' => 42,
        'request' => '/order', 'snapshot' => ['id' => 'slow', 'frames' => [
            ['function' => 'total', 'file' => '/app/order.php', 'line' => 42, 'locals' => ['items' => [1, 2], 'user' => ['@class' => 'User', 'name' => 'ada']]],
            ['file' => '/app/index.php', 'line' => 9, 'locals' => new stdClass],
        ], 'expressions' => ['count($items)' => 2]]]),
    'not json',
    '',
]) . "\n");
passthru(escapeshellarg(PHP_BINARY) . ' -n ' . escapeshellarg(AGENT_DIR . '/bin/moorlantern-view') . ' ' . escapeshellarg($results));
passthru(escapeshellarg(PHP_BINARY) . ' -n ' . escapeshellarg(AGENT_DIR . '/bin/moorlantern-view') . " $dir/missing 2>&1", $status);
echo "exit status $status\n";
?>
--EXPECTF--
log 2027-01-15 08:00:00.250 [INFO] /app/pay.php:17 paid 12 (paid, request /pay?id=3)
snapshot slow at /app/order.php:42, 2027-01-15 08:00:01.500, request /order
  #0 total  /app/order.php:42
       $items = [1,2]
       $user = {"@class":"User","name":"ada"}
  #1 {main}  /app/index.php:9
  watch:
       count($items) = 2
line 3: not a result record
moorlantern-view: cannot read %s/missing
exit status 1
