--TEST--
Agent: outside the CLI (a worker-mode server's one long request; php-cgi here) the time-based flush is set at the first unitDone() and not before, so that ordinary requests load none of its classes; then a long unit writes what it collected while it runs
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
if (!is_executable($cgi) && !is_executable(dirname(PHP_BINARY) . '/php-cgi')) die('skip no php-cgi beside the engine');
?>
--FILE--
<?php
require __DIR__ . '/worker.inc';

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
worker_breakpoints($config, [
    ['type' => 'logpoint', 'id' => 'first', 'file' => 'jobs.php', 'line' => 5, 'format' => 'job $0', 'expressions' => ['$job'],
     'condition' => '$job < 100'],
], ['flushSeconds' => 0.5]);
touch($config, time() - 10);
$script = "$dir/server.php";
file_put_contents($script, '<?php
require ' . var_export(WORKER_JOBS, true) . ';
$sink = ' . var_export("$dir/breakpoints.results.jsonl", true) . ';
// A unit that fires once, then reaches the breakpoint with a false condition for a second.
$unit = function (int $job) use ($sink): void {
    handle_job($job);
    $until = microtime(true) + 1;
    for ($other = 100; microtime(true) < $until; $other++) {
        handle_job($other);
    }
    clearstatcache();
    echo "  records in the sink: ", is_file($sink) ? count(file($sink)) : 0, "\n";
};
echo "before any unitDone():\n";
$unit(1);
echo "  the flush\'s classes loaded: ", json_encode(class_exists("Moorlantern\\\\Agent\\\\ResultRecords", false)), "\n";
Moorlantern\Agent\Agent::unitDone();
echo "after the first unitDone():\n";
$unit(2);
');
$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
$cgi = is_executable($cgi) ? $cgi : dirname(PHP_BINARY) . '/php-cgi';
// A clean environment: php-cgi serves the script that CGI variables (the
// test runner's SCRIPT_FILENAME, say) name, instead of its argument.
$serve = function (string $script) use ($cgi, $config): string {
    $process = proc_open([$cgi, '-n', '-q', '-d', 'extension_dir=' . ini_get('extension_dir'), '-d',
        'extension=' . (loaded_module_path() ?? 'moorlantern_debugger'), '-d', 'auto_prepend_file=' . AGENT_DIR . '/bootstrap.php',
        '-d', "moorlantern_agent.config=$config", $script], [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['redirect', 1]],
        $pipes, null, ['PATH' => '/usr/bin:/bin']);
    $output = stream_get_contents($pipes[1]);
    proc_close($process);
    return $output;
};
// Earlier requests have compiled the breakpoints file, which makes the
// agent's folders beside it; a signature holds a hash of the content while
// a change is recent, so the second compile comes once that has passed.
file_put_contents("$dir/empty.php", '<?php ');
echo $serve("$dir/empty.php");
sleep(3);
echo $serve("$dir/empty.php"), $serve($script);
echo "at the end: ", implode(', ', array_column(worker_records("$dir/breakpoints.results.jsonl"), 'message')), "\n";
?>
--EXPECT--
before any unitDone():
  records in the sink: 0
  the flush's classes loaded: false
after the first unitDone():
  records in the sink: 2
at the end: job 1, job 2
