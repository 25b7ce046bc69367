--TEST--
Agent: the files of processes idle for ten minutes are folded when a process starts its file, and breakpoints no longer in the breakpoints file leave what is folded
--DESCRIPTION--
Pool workers come and go (pm.max_requests, Apache's MaxConnectionsPerChild):
each leaves a file of its own, which must not stay for ever.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';
use Moorlantern\Agent\StatusFolder;

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
$breakpoints = [
    ['type' => 'logpoint', 'id' => 'kept', 'file' => 'app.php', 'line' => 2, 'format' => 'k'],
    ['type' => 'logpoint', 'id' => 'removed', 'file' => 'app.php', 'line' => 3, 'format' => 'r'],
];
$request = function (array $breakpoints) use ($dir, $config): void {
    file_put_contents($config, json_encode(['sourceRoot' => $dir, 'breakpoints' => $breakpoints]));
    putenv('FAKE_STATUS=' . json_encode(array_map(fn($b) => status_entry('logpoint', $b['id'], "$dir/app.php", $b['line'],
        'placed', ['fired' => 1]), $breakpoints)));
    echo run_php('<?php $GLOBALS["breakpoint_status"] = json_decode(getenv("FAKE_STATUS"), true);',
        ['disable_functions' => 'moorlantern_debugger_breakpoint_status',
         'auto_prepend_file' => __DIR__ . '/fixtures/status_polyfill.php', 'moorlantern_agent.config' => $config]);
};
$folder = "$dir/breakpoints.status.d";
$request($breakpoints);
[$first] = glob("$folder/*.jsonl");
touch($first, time() - StatusFolder::IDLE_SECONDS - 60);
$request([$breakpoints[0]]);

$files = array_map('basename', glob("$folder/*"));
echo 'files: ', implode(', ', array_map(fn($f) => $f === basename($first) ? 'the idle one' : preg_replace('/^.*\.(\w+)$/', 'a .$1', $f), $files)), "\n";
echo 'folded: ', implode(', ', array_map(fn($k) => strtok($k, ' '), array_keys(json_decode(file_get_contents("$folder/folded.json"), true)))), "\n";
echo preg_replace('/last seen .*/', 'last seen T', agent_view('--status', $config));
echo agent_view('--status', "$dir/missing.json");
?>
--EXPECTF--
files: a .json, a .jsonl
folded: logpoint:kept
logpoint kept app.php:2: placed before line 2 in top-level code; 2 hits, 2 fired; last seen T
moorlantern-view: cannot read the breakpoints file %s/missing.json
