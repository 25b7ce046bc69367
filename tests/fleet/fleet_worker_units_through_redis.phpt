--TEST--
Fleet: a queue worker's units of work in the Redis mode: each unit's firings in the stream, a snapshot of hits 2 captured twice across the units, a changed message applied from the unit after the version's look, the units' counts in the status
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/fleet.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if (!in_array('predis', TestRedis::clients(), true)) die("skip Predis (Debian's php-nrk-predis) or the filter extension it needs is missing");
if (!function_exists('moorlantern_debugger_end_unit')) die('skip the extension has no units of work');
?>
--FILE--
<?php
require __DIR__ . '/fleet.inc';
require __DIR__ . '/../agent/worker.inc';

$redis = TestRedis::start();
$dir = agent_workdir();
$config = "$dir/agent.json";
file_put_contents($config, json_encode(['redis' => ['port' => $redis->port, 'prefix' => Fleet::PREFIX, 'client' => 'predis']]));
chmod($config, 0600);
touch($config, time() - 10);
$logpoint = fn(string $id, string $word, int $line = 5) => ['type' => 'logpoint', 'id' => $id, 'file' => 'jobs.php',
    'line' => $line, 'format' => "$word \$0", 'expressions' => ['$job']];
$document = fn(array $breakpoints) => json_encode(['sourceRoot' => dirname(WORKER_JOBS), 'breakpoints' => $breakpoints]);
$redis->command('HSET', Fleet::PREFIX . 'breakpoints', 'version', '1', 'document', $document([$logpoint('paid', 'paid'),
    ['type' => 'snapshot', 'id' => 'twice', 'file' => 'jobs.php', 'line' => 6, 'hits' => 2]]));
// Its message changed, applied at once; one more, new to the code the worker compiled, waits for a compilation.
$changed = $document([$logpoint('paid', 'changed'), $logpoint('new', 'new', 6)]);

$out = run_worker($config, '
use Moorlantern\Agent\Agent;
set_error_handler(function (int $level, string $message): bool {
    echo "the application\'s error handler: $message\n";
    return true;
});
$job = 0;
$jobs = function (int $count) use (&$job): void {
    for ($end = $job + $count; $job < $end;) {
        handle_job(++$job);
        Agent::unitDone();
    }
};
usleep(1100000);
Agent::unitDone();
$jobs(300);
$redis = stream_socket_client("tcp://127.0.0.1:" . PORT);
fwrite($redis, "*6\r\n\$4\r\nHSET\r\n\$" . strlen(PREFIX . "breakpoints") . "\r\n" . PREFIX . "breakpoints\r\n\$7\r\nversion\r\n\$1\r\n2\r\n\$8\r\ndocument\r\n\$" . strlen(CHANGED) . "\r\n" . CHANGED . "\r\n");
fgets($redis);
// The version is looked at once a second: the next unit after it has the change.
usleep(1100000);
Agent::unitDone();
$jobs(300);
echo "worker done\n";
', ['PORT' => $redis->port, 'PREFIX' => Fleet::PREFIX, 'CHANGED' => $changed]);
echo $out;

$messages = [];
$snapshots = 0;
$units = [];
foreach ($redis->results(Fleet::PREFIX) as $record) {
    if ($record['type'] === 'snapshot') {
        $snapshots++;
        continue;
    }
    [$id, $job] = explode(' ', $record['message']);
    $messages[$id][] = (int) $job;
    $units[$record['requestId']] = true;
}
foreach ($messages as $word => $jobs) {
    echo "$word: ", count($jobs), ' messages, jobs ', min($jobs), ' to ', max($jobs), "\n";
}
echo "snapshot of hits 2: captured $snapshots times\n";
echo 'each unit its own request id: ', count($units) >= 600 ? 'yes' : count($units), "\n";
echo preg_replace('/last seen [0-9: -]+/', 'last seen TIME', fleet_ctl($config, [], 'status'));
echo 'status log: ', @file_get_contents("$dir/agent.status.log") ?: "nothing\n";

// The reports of processes silent for a day go when a new process writes its first.
// The definition of now: the changed message's, written last.
$keys = $redis->command('KEYS', Fleet::PREFIX . 'status:logpoint:paid *');
usort($keys, fn($a, $b) => (float) $redis->hash($b)['seen'] <=> (float) $redis->hash($a)['seen']);
$key = $keys[0];
$redis->command('HDEL', $key, ...array_keys(array_filter($redis->hash($key), fn($f) => str_starts_with($f, 'p:'), ARRAY_FILTER_USE_KEY)));
$redis->command('HSET', $key, 'p:gone.old', json_encode(['t' => time() - 90000, 's' => 'placed']),
    'p:gone.recent', json_encode(['t' => time() - 3600, 's' => 'placed']));
run_worker($config, 'handle_job(1); Moorlantern\Agent\Agent::unitDone();');
$kept = preg_replace('/^p:[^.]+\.[0-9]+$/', 'this process', array_keys(array_filter($redis->hash($key),
    fn($f) => str_starts_with($f, 'p:'), ARRAY_FILTER_USE_KEY)));
sort($kept);
echo 'reports kept: ', implode(', ', $kept), "\n";
?>
--EXPECT--
worker done
paid: 300 messages, jobs 1 to 300
changed: 300 messages, jobs 301 to 600
snapshot of hits 2: captured 2 times
each unit its own request id: yes
logpoint paid jobs.php:5: placed before line 5 in handle_job; 300 hits, 300 fired; last seen TIME
logpoint new jobs.php:6: not placed: waiting for its file to be compiled again; last seen TIME
status log: nothing
reports kept: p:gone.recent, this process
