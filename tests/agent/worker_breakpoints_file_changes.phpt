--TEST--
Agent: a worker's breakpoints follow the breakpoints file between units: removed with the file, registered again when it is back, a breakpoint new to code the worker has compiled awaits compilation, the application's error handler hearing nothing; unitDone() does nothing without a started agent or without the extension's units
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/worker.inc';

$logpoint = fn(string $id, int $line) => ['type' => 'logpoint', 'id' => $id, 'file' => 'jobs.php', 'line' => $line,
    'format' => "$id \$0", 'expressions' => ['$job']];
$dir = agent_workdir();
$config = "$dir/breakpoints.json";
worker_breakpoints($config, [$logpoint('placed', 5)]);
touch($config, time() - 10);
$again = json_encode(['sourceRoot' => dirname(WORKER_JOBS), 'breakpoints' => [$logpoint('placed', 5), $logpoint('new', 6)]]);

// Each change is seen at the next look of the extension, a second later at
// most: the worker has it look at once ("agent_look_again()").
echo run_worker($config, '
use Moorlantern\Agent\Agent;
set_error_handler(function (int $level, string $message): bool {
    echo "the application\'s error handler: $message\n";
    return true;
});
$job = 0;
$phases = [];
$jobs = function (string $what) use (&$job, &$phases, $config): void {
    foreach ([$config, dirname($config), dirname($config) . "/breakpoints.claims.jsonl"] as $file) {
        moorlantern_debugger_file_signature($file, $looked, true);
    }
    Agent::unitDone(); // the change applies from the next unit
    $phases[$what] = [$job + 1, $job + 300];
    while ($job < $phases[$what][1]) {
        handle_job(++$job);
        Agent::unitDone();
    }
};
$jobs("as started");
rename($config, "$config.away");
$jobs("the file removed");
file_put_contents($config, $again);
$jobs("back, with one more");
file_put_contents("$config.phases", json_encode($phases));
', ['again' => $again]);
$messages = [];
foreach (worker_records("$dir/breakpoints.results.jsonl") as $record) {
    [$id, $job] = explode(' ', $record['message']);
    $messages[$job][] = $id;
}
foreach (json_decode(file_get_contents("$config.phases"), true) as $phase => [$first, $last]) {
    $ids = array_map(fn($job) => implode(' ', $messages[$job] ?? ['none']), range($first, $last));
    echo "$phase: ", implode(', ', array_unique($ids)), "\n";
}
echo agent_view('--status', $config);
echo preg_replace('/^\S+ /m', '', file_get_contents("$dir/breakpoints.status.log"));

echo "without the extension's units: ", run_worker($config, '
foreach ([1, 2, 3] as $job) {
    handle_job($job);
    Moorlantern\Agent\Agent::unitDone();
}
register_shutdown_function(fn() => register_shutdown_function(function () use ($sink): void {
    $records = array_map(fn($line) => json_decode($line, true), array_slice(file($sink), 600));
    echo implode(", ", array_column($records, "message")), " in one request: ",
        json_encode(count(array_unique(array_column($records, "requestId"))) === 1), "\n";
}));
', ini: ['disable_functions' => 'moorlantern_debugger_end_unit']);
echo "not started: ", run_php('<?php
require ' . var_export(AGENT_DIR . '/autoload.php', true) . ';
Moorlantern\Agent\Agent::unitDone();
echo "nothing said\n";');
?>
--EXPECTF--
moorlantern agent: cannot read the breakpoints file %s/breakpoints.json
as started: placed
the file removed: none
back, with one more: placed
logpoint placed jobs.php:5: placed before line 5 in handle_job; 600 hits, 600 fired; last seen %s
logpoint new jobs.php:6: not placed: waiting for its file to be compiled again; last seen %s
error: cannot read the breakpoints file %s/breakpoints.json
without the extension's units: placed 1, new 1, placed 2, new 2, placed 3, new 3 in one request: true
not started: nothing said
