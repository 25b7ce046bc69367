--TEST--
Agent: each breakpoint's status, totals and states from several processes, shown by moorlantern-view --status
--DESCRIPTION--
Three command-line runs, three processes, each report what the extension's
status function says of the breakpoints they registered. The viewer adds
their counts, shows the state of the latest report and what the others saw
otherwise, hints at the compiled file of the same name for a path that was
never compiled, and leaves out what the agent did not register.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';
use Moorlantern\Agent\Breakpoint;
use Moorlantern\Agent\BreakpointType;
use Moorlantern\Agent\StateFile;

$dir = agent_workdir();
foreach (['releases/12/src', 'other', 'src'] as $folder) {
    mkdir("$dir/$folder", 0777, true);
}
file_put_contents("$dir/releases/12/src/X.php", "<?php\n");
file_put_contents("$dir/other/X.php", "<?php\n");
file_put_contents("$dir/src/Article.php", "<?php\n");
$config = "$dir/breakpoints.json";
file_put_contents($config, json_encode(['breakpoints' => [
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'src/Article.php', 'line' => 447, 'format' => 'p'],
    ['type' => 'snapshot', 'id' => 'x', 'file' => "$dir/current/src/X.php", 'line' => 10],
    ['type' => 'logpoint', 'id' => 'blank', 'file' => 'src/Article.php', 'line' => 3, 'format' => 'b'],
    ['type' => 'snapshot', 'id' => 'cached', 'file' => 'src/Article.php', 'line' => 5],
    ['type' => 'logpoint', 'id' => 'busy', 'file' => 'src/Article.php', 'line' => 20, 'format' => 'busy'],
    ['type' => 'logpoint', 'id' => 'ticks', 'file' => 'src/Ticking.php', 'line' => 2, 'format' => 't'],
    ['type' => 'logpoint', 'id' => 'never', 'file' => 'src/Article.php', 'line' => 30, 'format' => 'n'],
    ['type' => 'logpoint', 'id' => 'refused', 'file' => 'src/Article.php', 'line' => 31, 'format' => 'r',
     'condition' => '$a++'],
    ['type' => 'snapshot', 'id' => 'done', 'file' => 'src/Article.php', 'line' => 40],
]]));
// "done" was captured as often as it asks for: no request registers it.
StateFile::beside($config)->recordCaptures([[new Breakpoint(BreakpointType::Snapshot, 'done', "$dir/src/Article.php", 40), 1]]);

$article = "$dir/src/Article.php";
$requests = [
    'first' => [
        status_entry('logpoint', 'price', $article, 447, 'placed', ['conditionFalse' => 1000], 449, 'Article::view'),
        status_entry('snapshot', 'x', "$dir/current/src/X.php", 10, 'notCompiled'),
        status_entry('logpoint', 'blank', $article, 3, 'noStatement'),
        status_entry('logpoint', 'ticks', "$dir/src/Ticking.php", 2, 'declaresTicks'),
        status_entry('snapshot', 'cached', $article, 5, 'awaitingCompilation'),
        status_entry('logpoint', 'busy', $article, 20, 'placed', ['fired' => 3, 'expressionFailed' => 2, 'skippedTime' => 27, 'failed' => 5], 20, '{closure}'),
        // Registered by someone else than the agent.
        status_entry('logpoint', 'foreign', $article, 9, 'placed', ['fired' => 1]),
    ],
    'second' => [
        status_entry('logpoint', 'price', $article, 447, 'placed', ['conditionFalse' => 203], 449, 'Article::view'),
        status_entry('snapshot', 'cached', $article, 5, 'awaitingCompilation'),
        status_entry('logpoint', 'busy', $article, 20, 'placed', ['fired' => 1, 'skippedMemory' => 2], 20, '{closure}'),
    ],
    'third' => [
        status_entry('snapshot', 'cached', $article, 5, 'placed', [], 6),
        status_entry('snapshot', 'x', "$dir/current/src/X.php", 10, 'notCompiled'),
    ],
];
foreach ($requests as $name => $statuses) {
    putenv('FAKE_STATUS=' . json_encode($statuses));
    echo "$name: ", run_php('<?php
        $GLOBALS["breakpoint_status"] = json_decode(getenv("FAKE_STATUS"), true);
        include ' . var_export("$dir/other/X.php", true) . ';
        include ' . var_export("$dir/releases/12/src/X.php", true) . ';
        echo "ran\n";', ['disable_functions' => 'moorlantern_debugger_breakpoint_status', 'auto_prepend_file' => __DIR__ . '/fixtures/status_polyfill.php',
        'moorlantern_agent.config' => $config]);
}
$files = glob("$dir/breakpoints.status.d/*.jsonl");
echo count($files), ' process files of ', implode(', ', array_map(fn($f) => count(file($f)), $files)), " lines\n";
echo preg_replace('/last seen [-0-9]+ [0-9:]+/', 'last seen T', agent_view('--status', $config));
?>
--EXPECTF--
first: ran
second: ran
third: ran
3 process files of 1, 1, 1 lines
logpoint price src/Article.php:447: placed before line 449 in Article::view; 1,203 hits, 0 fired: condition false; last seen T
snapshot x current/src/X.php:10: not placed: no file %s/current/src/X.php has been compiled; a compiled file with that name is %s/releases/12/src/X.php; last seen T
logpoint blank src/Article.php:3: not placed: line 3 holds no statement; last seen T
snapshot cached src/Article.php:5: placed before line 6 in top-level code; in 2 other processes: not placed: waiting for its file to be compiled again; not hit; last seen T
logpoint busy src/Article.php:20: placed before line 20 in {closure}; 38 hits, 4 fired (2 with failed expressions, see expressionErrors), 5 condition failed, 27 skipped: time budget, 2 skipped: memory budget; last seen T
logpoint ticks src/Ticking.php:2: not placed: its file declares ticks; last seen T
logpoint never src/Article.php:30: not reported by any request yet
logpoint refused src/Article.php:31: not reported by any request yet
snapshot done src/Article.php:40: not reported by any request yet; captured 1 time, no longer registered
