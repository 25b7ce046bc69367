--TEST--
Agent: every record has the firing time, the pid and the request id; watch expressions come first and a snapshot's line stays within its limit; the agent's files are its owner's only; a breakpoints file others may write is refused
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
error_log=/dev/null
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\Agent;

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
file_put_contents($config, json_encode(['limits' => ['snapshotBytes' => 2048, 'string' => 1000], 'breakpoints' => [
    ['type' => 'snapshot', 'id' => 'big', 'file' => __FILE__, 'line' => 1, 'expressions' => ['$wanted', 'strlen($first)']],
    ['type' => 'logpoint', 'id' => 'says', 'file' => __FILE__, 'line' => 1, 'format' => '$0 $1 $2', 'expressions' => ['null', 'false', 'true']],
    ['type' => 'logpoint', 'id' => 'refused', 'file' => __FILE__, 'line' => 1, 'format' => 'x', 'condition' => '$a > 1',
     'expressions' => ['$a', 'strlen($a)', 'exec("id")']],
]]));
chmod($config, 0644);
$request = Agent::start($config);
function capture(): void
{
    $first = str_repeat("\"quoted\"\n", 400); // escapes make its JSON longer than its bytes
    $wanted = 'the watch expression';
    $others = array_fill(0, 30, str_repeat('x', 900));
    $last = 'no room left';
    moorlantern_debugger_snapshot('big');
}
$fired = microtime(true);
capture();
moorlantern_debugger_logpoint('says');
usleep(300000);
$request->finish();

$lines = file("$dir/breakpoints.results.jsonl");
$records = array_map(fn($line) => json_decode($line, true), $lines);
foreach ($records as $i => $record) {
    echo $record['type'], ': fired ', abs($record['time'] - $fired) < 0.2 ? 'then' : 'at ' . ($record['time'] - $fired),
        ', pid ', $record['pid'] === getmypid() ? 'ours' : $record['pid'],
        ', request id ', preg_match('/^[0-9a-f]{16}$/', $record['requestId']) && $record['requestId'] === $records[0]['requestId'] ? 'shared' : $record['requestId'],
        $record['type'] === 'snapshot' && strlen($lines[$i]) > 2048 ? ', ' . strlen($lines[$i]) . ' bytes' : '', "\n";
}
$snapshot = $records[0]['snapshot'];
echo 'keys: ', implode(', ', array_keys($snapshot)), "\n";
echo 'expressions: ', json_encode($snapshot['expressions']), "\n";
$locals = $snapshot['frames'][0]['locals'];
echo 'locals: ', implode(', ', array_keys($locals)), "\n", $locals['…'] ?? '', "\n";
echo 'message: ', $records[1]['message'], "\n";
echo preg_replace('/^\S+ /m', '', file_get_contents(Agent::statusPath($config)));

// Created for their owner alone.
clearstatcache();
foreach (["$dir/breakpoints.results.jsonl", Agent::statePath($config), Agent::statusPath($config)] as $file) {
    printf("%s %04o\n", basename($file), fileperms($file) & 0777);
}

// Refused, as long as others may write the file or its folder (seen at the
// next look, a second later at most).
foreach (['file' => [$config, 0666], 'folder' => [$dir, 0777]] as $what => [$path, $mode]) {
    $kept = fileperms($path) & 0777;
    chmod($path, $mode);
    agent_look_again($config);
    var_dump(Agent::start($config));
    chmod($path, $kept);
    agent_look_again($config);
}
$log = file(Agent::statusPath($config));
echo str_replace($dir, 'DIR', preg_replace('/^\S+ /m', '', implode('', array_slice($log, -2))));
?>
--EXPECT--
snapshot: fired then, pid ours, request id shared
log: fired then, pid ours, request id shared
keys: id, expressions, frames
expressions: {"$wanted":"the watch expression","strlen($first)":3600}
locals: first, wanted, others, …
[cut: snapshot size limit, 1 more locals]
message: null false true
rejected: logpoint "refused" at records_stamped_bounded_and_owner_only.php:1 not registered: expression #3 "exec("id")": Condition contains invalid operations
breakpoints.results.jsonl 0600
breakpoints.state.json 0600
breakpoints.status.log 0600
NULL
NULL
error: refused DIR/breakpoints.json, the breakpoints file: anyone may write it (mode 0666), and whoever can write it can read every variable of the application; no breakpoints registered
error: refused DIR, its folder: anyone may write it (mode 0777), and whoever can write it can read every variable of the application; no breakpoints registered
