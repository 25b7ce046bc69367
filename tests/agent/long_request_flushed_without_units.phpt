--TEST--
Agent: a long CLI request that never ends a unit writes what its breakpoints collected every "flushSeconds", from the breakpoint calls made past its budget or with a false condition, with plain system calls: a "file" stream wrapper that the application put in place never runs
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/worker.inc';

$cases = [
    'a logpoint on every job, past the budget after some' => [
        ['type' => 'logpoint', 'id' => 'every', 'file' => 'jobs.php', 'line' => 5, 'format' => 'job $0', 'expressions' => ['$job']],
    ],
    'a logpoint and a snapshot whose conditions hold once' => [
        ['type' => 'logpoint', 'id' => 'third', 'file' => 'jobs.php', 'line' => 5, 'format' => 'job $0',
         'expressions' => ['$job'], 'condition' => '$job == 3'],
        ['type' => 'snapshot', 'id' => 'seventh', 'file' => 'jobs.php', 'line' => 6, 'condition' => '$job == 7',
         'expressions' => ['$result']],
    ],
];
foreach ($cases as $case => $breakpoints) {
    $dir = agent_workdir();
    $config = "$dir/breakpoints.json";
    worker_breakpoints($config, $breakpoints, ['flushSeconds' => 0.5]);
    touch($config, time() - 10);
    echo "$case:\n", run_worker($config, '
// A wrapper as mocking libraries put in place of the one for plain files: it logs each call.
final class LoggingFileWrapper
{
    public static array $calls = [];
    public $context;

    public function __call(string $name, array $arguments): mixed
    {
        self::$calls[] = $name;
        return false;
    }
}

stream_wrapper_unregister("file");
stream_wrapper_register("file", LoggingFileWrapper::class);
$until = microtime(true) + 1.5;
for ($job = 0; microtime(true) < $until; $job++) {
    handle_job($job);
}
stream_wrapper_restore("file");
$fired = array_sum(array_column(moorlantern_debugger_breakpoint_status(), "fired"));
$records = array_map(fn($line) => json_decode($line, true), file($sink));
echo "  in the sink before the end: ", count($records) === $fired ? "all $fired fired" : count($records) . " of $fired", "\n";
echo "  file wrapper calls: ", LoggingFileWrapper::$calls ? implode(", ", LoggingFileWrapper::$calls) : "none", "\n";
foreach (array_slice($records, 0, 2) as $record) {
    echo "  ", $record["type"], " ", $record["id"], ": ", $record["message"] ?? json_encode($record["snapshot"]["expressions"]), "\n";
}
register_shutdown_function(function () use ($sink, $records): void {
    register_shutdown_function(function () use ($sink, $records): void {
        echo "  at the end: ", count(file($sink)) === count($records) ? "nothing more" : "more", "\n";
    });
});
');
}
?>
--EXPECTF--
a logpoint on every job, past the budget after some:
  in the sink before the end: all %d fired
  file wrapper calls: none
  log every: job 0
  log every: job 1
  at the end: nothing more
a logpoint and a snapshot whose conditions hold once:
  in the sink before the end: all 2 fired
  file wrapper calls: none
  snapshot seventh: {"$result":14}
  log third: job 3
  at the end: nothing more
