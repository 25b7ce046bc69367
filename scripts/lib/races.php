<?php
/*
 * The thread-race run's driver, started by scripts/races.sh with the engine
 * it checks: Apache with the event MPM (one child, many threads) under a race
 * detector (ThreadSanitizer, with the engine built for it, or valgrind's
 * helgrind), once with the opcode cache and once without, each loaded by ab
 * on 127.0.0.1 with a bounded number of concurrent requests that register
 * snapshots and logpoints, compile shared and per-request files, fire the
 * breakpoints and list what they produced. Then it reads the detector's
 * reports and sorts them into races in this extension's code and races
 * elsewhere. Exits 1 when a race is the extension's, when a response is
 * wrong, when a breakpoint stays silent after the load or when the server
 * logged a crash.
 *
 *     php races.php --tool=tsan|helgrind|none --out=DIR [--suppressions=FILE]
 *         [--preload=LIBS] [--requests=N] [--concurrency=N] [--threads=N]
 *
 * --tool=none runs the same load without the detector (a quick check of the
 * application and of the responses).
 */
require __DIR__ . '/../../tests/support/server.inc';

$args = getopt('', ['tool:', 'out:', 'suppressions:', 'preload:', 'requests:', 'concurrency:', 'threads:']);
$tool = $args['tool'] ?? 'helgrind';
$out = $args['out'] ?? sys_get_temp_dir() . '/mld_races';
$suppressions = $args['suppressions'] ?? null;
$preload = $args['preload'] ?? null;
$requests = (int) ($args['requests'] ?? 400);
$concurrency = (int) ($args['concurrency'] ?? 8);
$threads = (int) ($args['threads'] ?? 8);
if (!in_array($tool, ['tsan', 'helgrind', 'none'], true) || $requests < 1 || $concurrency < 1 || $threads < 1) {
    fwrite(STDERR, "usage: races.php --tool=tsan|helgrind|none --out=DIR [--suppressions=FILE] [--preload=LIBS] [--requests=N] [--concurrency=N] [--threads=N]\n");
    exit(2);
}
@mkdir($out, 0777, true);
chmod($out, 0777);
foreach (glob("$out/*.report.*") as $old) {
    unlink($old);
}

/* The application. Every request registers, in a file that all requests
 * share, a conditional snapshot, a logpoint and a breakpoint that is never
 * reached, all with fixed ids (as an agent registers them in every request),
 * and breakpoints whose ids change from request to request: a snapshot in the
 * shared file and, in one of several other files, a snapshot with a callback
 * and a conditional logpoint. With the opcode cache the changing ids keep the
 * cached code being dropped and compiled again while other threads run it.
 *
 * Every compilation of the shared file carries the fixed ids, so those fire
 * in every request. A changing id is in the compiled code only when this
 * request's own compilation is the one that the cache holds: with the cache
 * another request's may have won, so there such a breakpoint may stay silent
 * (the request notes it in state/missed.log); without the cache it always fires.
 * Whatever fires must be this request's own. The answer is "ok" or what went
 * wrong. */
const DISTINCT_FILES = 12;
$scripts = [];
$scripts['lib/shared.php'] = <<<'PHP'
    <?php
    function shared_work(int $x, array $items) {
        $label = "shared-$x";
        $size = count($items);
        return [$label, $size];
    }
    function never_called() {
        return 0;
    }
    PHP;
for ($i = 0; $i < DISTINCT_FILES; $i++) {
    $scripts["lib/distinct_$i.php"] = <<<PHP
        <?php
        function distinct_work_$i(int \$n) {
            \$twice = \$n * 2;
            return \$twice + $i;
        }
        PHP;
}
$scripts['race.php'] = <<<'PHP'
    <?php
    $n = (int) ($_GET['n'] ?? random_int(0, 1 << 30));
    $file = $n % DISTINCT;
    $root = __DIR__;
    $problems = [];
    if ($n % 4 === 0) {
        // Replaces this thread's list of extra functions for the rest of the request.
        ini_set('moorlantern_debugger.function_whitelist', 'race_pure,str_contains');
    }
    $delivered = [];
    $registered = [
        moorlantern_debugger_add_snapshot('lib/shared.php', 4, ['snapshotId' => 'shared',
            'sourceRoot' => $root, 'condition' => $n % 4 === 0 ? 'str_contains($label, "shared-")'
                : '$x >= 0 && count($items) === 3',
            'expressions' => ['$x', 'strtoupper($label)', 'count($items)'], 'maxDepth' => 2]),
        moorlantern_debugger_add_logpoint('lib/shared.php', 5, 'INFO', 'label $0 of $1',
            ['snapshotId' => 'log-shared', 'sourceRoot' => $root, 'expressions' => ['$label', '$x']]),
        // Not reached: compiled in, never fired.
        moorlantern_debugger_add_snapshot('lib/shared.php', 8, ['snapshotId' => 'never', 'sourceRoot' => $root]),
        moorlantern_debugger_add_snapshot('lib/shared.php', 5, ['snapshotId' => 'changing-' . ($n % 3),
            'sourceRoot' => $root, 'expressions' => ['$size']]),
        moorlantern_debugger_add_snapshot("lib/distinct_$file.php", 4, ['snapshotId' => "distinct-$n",
            'sourceRoot' => $root, 'expressions' => ['$twice'],
            'callback' => function (array $snapshot) use (&$delivered) { $delivered[] = $snapshot; }]),
        moorlantern_debugger_add_logpoint("lib/distinct_$file.php", 4, 'WARN', 'twice is $0',
            ['sourceRoot' => $root, 'condition' => '$n % 2 === 0', 'expressions' => ['$twice']]),
    ];
    if ($registered !== array_fill(0, 6, true)) {
        $problems[] = 'registered ' . json_encode($registered);
    }
    if (!moorlantern_debugger_valid_statement('strlen($label) > 3 && in_array($x, [1, 2])')
        || @moorlantern_debugger_valid_statement('$x = 1') || @moorlantern_debugger_valid_statement('unlink($f)')) {
        $problems[] = 'wrong verdicts';
    }
    require_once "$root/lib/shared.php";
    require_once "$root/lib/distinct_$file.php";
    shared_work($n, [1, 2, 3]);
    shared_work($n, [1, 2, 3]); // a snapshot fires once per request
    ("distinct_work_$file")($n);

    $missed = [];
    $snapshots = array_column(moorlantern_debugger_list_snapshots(), null, 'id');
    $shared = $snapshots['shared'] ?? null;
    if ($shared === null || array_values($shared['evaluatedExpressions']) !== [$n, "SHARED-$n", 3]
        || $shared['stackframes'][0]['function'] !== 'shared_work') {
        $problems[] = 'shared snapshot ' . json_encode($shared);
    }
    $changing = $snapshots['changing-' . ($n % 3)] ?? null;
    if ($changing === null) {
        $missed[] = 'changing snapshot';
    } elseif ($changing['evaluatedExpressions'] !== ['$size' => 3]) {
        $problems[] = 'changing snapshot ' . json_encode($changing);
    }
    if (array_diff(array_keys($snapshots), ['shared', 'changing-' . ($n % 3)])) {
        $problems[] = 'snapshots ' . json_encode(array_keys($snapshots));
    }
    if (!$delivered) {
        $missed[] = 'callback';
    } elseif (count($delivered) !== 1 || $delivered[0]['id'] !== "distinct-$n"
        || $delivered[0]['evaluatedExpressions'] !== ['$twice' => 2 * $n]) {
        $problems[] = 'callback ' . json_encode($delivered);
    }
    $messages = array_column(moorlantern_debugger_list_logpoints(), 'message');
    $sharedMessages = array_values(array_filter($messages, fn($m) => str_starts_with($m, 'label ')));
    $distinctMessages = array_values(array_diff($messages, $sharedMessages));
    if ($sharedMessages !== ["label shared-$n of $n", "label shared-$n of $n"]) {
        $problems[] = 'shared messages ' . json_encode($messages);
    }
    if ($n % 2 === 0 && !$distinctMessages) {
        $missed[] = 'logpoint';
    } elseif ($distinctMessages !== ($n % 2 === 0 ? ['twice is ' . (2 * $n)] : [])) {
        $problems[] = 'messages ' . json_encode($messages);
    }
    if ($missed) {
        file_put_contents("$root/state/missed.log", "$n: " . implode(', ', $missed) . "\n", FILE_APPEND | LOCK_EX);
    }
    echo $problems ? "request $n: " . implode('; ', $problems) : 'ok';
    PHP;
$scripts['race.php'] = str_replace('DISTINCT', (string) DISTINCT_FILES, $scripts['race.php']);

$ini = [
    // Requests under a race detector are slow: no budget may cut a firing short.
    'moorlantern_debugger.max_time' => 600000,
    'moorlantern_debugger.max_time_percentage' => 1000000,
    'display_errors' => 1,
    'log_errors' => 1,
];

/* How the detector is put in front of Apache. Apache's parent forks the
 * child that runs the threads; each process reports into its own file. The
 * preloaded libraries are the sanitizer's runtime (Apache is not built with
 * it) and races_untracked_shm.c. */
function detector(string $tool, string $out, ?string $suppressions, ?string $preload): array
{
    // The engine's allocator hands memory from thread to thread in ways the
    // detectors cannot follow; the C library's does it with locks they see.
    $env = ['USE_ZEND_ALLOC' => '0', 'ZEND_DONT_UNLOAD_MODULES' => '1'];
    if ($preload !== null) {
        $env['LD_PRELOAD'] = $preload;
    }
    if ($tool === 'none') {
        return [[], [], 15, 20];
    }
    if ($tool === 'tsan') {
        $options = ["log_path=$out/tsan.report", 'halt_on_error=0', 'report_signal_unsafe=0', 'history_size=4',
            'print_suppressions=1', 'second_deadlock_stack=1'];
        if ($suppressions !== null) {
            $options[] = "suppressions=$suppressions";
        }
        return [[], $env + ['TSAN_OPTIONS' => implode(' ', $options)], 60, 120];
    }
    $command = ['/usr/bin/valgrind', '--tool=helgrind', '-v', '--history-level=full', '--fair-sched=yes',
        "--log-file=$out/helgrind.report.%p", '--num-callers=40', '--error-limit=no', '--read-var-info=yes'];
    if ($suppressions !== null) {
        $command[] = "--suppressions=$suppressions";
    }
    return [$command, $env, 300, 600];
}

/** Resident size of the server's child processes (the threads run there), in KiB. */
function child_rss(int $pid): int
{
    $total = 0;
    foreach (glob('/proc/[0-9]*/stat') as $stat) {
        $fields = explode(' ', preg_replace('/^.*\) /', '', (string) @file_get_contents($stat)));
        if ((int) ($fields[1] ?? 0) === $pid) {
            $status = (string) @file_get_contents(dirname($stat) . '/status');
            if (preg_match('/VmRSS:\s+(\d+)/', $status, $m)) {
                $total += (int) $m[1];
            }
        }
    }
    return $total;
}

[$wrapper, $env, $startTimeout, $stopTimeout] = detector($tool, $out, $suppressions, $preload);
$failed = false;
$ran = [];
foreach (['with the opcode cache' => ['opcache.enable' => 1], 'without the opcode cache' => ['opcache.enable' => 0]]
         as $mode => $cache) {
    $began = microtime(true);
    $server = TestServer::start($scripts, $cache + $ini, 'apache', ['wrapper' => $wrapper, 'env' => $env,
        'threads' => $threads, 'startTimeout' => $startTimeout, 'stopTimeout' => $stopTimeout]);
    // Writable by the server's user, who may not own the docroot.
    mkdir("{$server->docroot}/state");
    chmod("{$server->docroot}/state", 0777);
    // One request first, so that a broken application shows plainly.
    $first = $server->getAll(['/race.php?n=1'], 1)[0];
    $rssStart = child_rss($server->pid());
    $loadBegan = microtime(true);
    $ab = (string) shell_exec(sprintf('ab -q -n %d -c %d -s 600 %s 2>&1', $requests, $concurrency,
        escapeshellarg($server->url('/race.php'))));
    $loadSeconds = microtime(true) - $loadBegan;
    $rssEnd = child_rss($server->pid());
    // Once the load is over, each request alone must find its breakpoints in
    // the code it runs: a file whose record of placed ids no longer matches
    // its cached code would stay silent from now on.
    $silentBefore = count(@file("{$server->docroot}/state/missed.log", FILE_SKIP_EMPTY_LINES) ?: []);
    $after = [];
    foreach ([1, 2, 3, 5, 7, 10] as $n) {
        $after[] = $server->getAll(["/race.php?n=$n"], 1)[0];
    }
    $silentLines = array_slice(@file("{$server->docroot}/state/missed.log", FILE_SKIP_EMPTY_LINES) ?: [], $silentBefore);
    $silentAfter = count($silentLines);
    $complete = preg_match('/Complete requests:\s+(\d+)/', $ab, $m) ? (int) $m[1] : 0;
    $failures = preg_match('/Failed requests:\s+(\d+)/', $ab, $m) ? (int) $m[1] : -1;
    $non2xx = preg_match('/Non-2xx responses:\s+(\d+)/', $ab, $m) ? (int) $m[1] : 0;
    // ab counts the answers but shows none: fetch a few to show what went wrong.
    $samples = [];
    if ($failures !== 0 || $non2xx !== 0) {
        try {
            $paths = array_map(fn($n) => "/race.php?n=$n", range(0, 4 * $concurrency - 1));
            $samples = array_slice(array_unique(array_filter($server->getAll($paths, $concurrency),
                fn($body) => $body !== 'ok')), 0, 5);
        } catch (RuntimeException $e) {
            $samples = [$e->getMessage()];
        }
    }
    $missed = $silentBefore;
    $log = $server->log();
    $problems = $server->stop();
    $wrong = [];
    foreach (explode("\n", $log) as $line) {
        if (preg_match('/PHP (Warning|Notice|Fatal error|Deprecated)/', $line)) {
            $wrong[] = $line;
        }
    }
    $good = $first === 'ok' && $complete === $requests && $failures === 0 && $non2xx === 0
        && ($missed === 0 || $cache['opcache.enable'] === 1) && $silentAfter === 0
        && $after === array_fill(0, count($after), 'ok')
        && $problems === "server log clean\n" && !$wrong;
    $failed = $failed || !$good;
    $ran[] = sprintf('%s: %d requests (%d complete, %d failed, %d non-2xx; %d with a changing breakpoint that '
        . 'stayed silent), %d at a time, %d threads, load %.1f s, server %.1f s, child RSS %d KiB at start and '
        . '%d KiB at end; then %d requests alone, %d with a silent breakpoint', $mode, $requests, $complete,
        max($failures, 0), $non2xx, $missed, $concurrency, $threads, $loadSeconds, microtime(true) - $began,
        $rssStart, $rssEnd, count($after), $silentAfter);
    if (!$good) {
        echo "[races] $mode: requests went wrong\n";
        echo $first === 'ok' ? '' : "first response: $first\n";
        echo $problems === "server log clean\n" ? '' : $problems;
        echo $wrong ? implode("\n", array_slice($wrong, 0, 20)) . "\n" : '';
        echo $complete === $requests && $failures === 0 && $non2xx === 0 ? '' : preg_replace('/^Percentage.*/ms', '', $ab);
        echo $samples ? "some of the answers:\n" . implode("\n", $samples) . "\n" : '';
        echo $silentAfter ? "$silentAfter of " . count($after) . " requests after the load had a silent breakpoint:\n"
            . implode('', $silentLines) : '';
    }
}

/* The detector's reports, one block each: ThreadSanitizer's from its
 * "WARNING: ThreadSanitizer:" line to its closing line of "=", helgrind's
 * between its lines of dashes (without the "==pid==" prefixes). */
function reports(string $tool, string $out): array
{
    $found = [];
    foreach (glob("$out/$tool.report.*") as $file) {
        $text = (string) file_get_contents($file);
        if ($tool === 'tsan') {
            preg_match_all('/^WARNING: ThreadSanitizer: .*?^={10,}$/ms', $text, $m);
            $found = array_merge($found, $m[0]);
            continue;
        }
        $text = preg_replace('/^==\d+== ?/m', '', $text);
        foreach (preg_split('/^-{20,}$/m', $text) as $block) {
            if (preg_match('/^(Possible data race|Thread #\d+: lock order|Thread #\d+ unlocked|Thread #\d+: Attempt to re-lock)/m', $block)) {
                $found[] = trim($block);
            }
        }
    }
    return $found;
}

/* The stacks of a report: each access (helgrind's "Possible data race ..."
 * and "This conflicts with ...", ThreadSanitizer's "Write of size ..." and
 * "Previous read ...") and, where the detector tells it, the allocation of
 * the memory raced on. Stacks of where locks or threads were created are
 * left out. Frames are "function location". */
function stacks(string $report): array
{
    $stacks = ['access' => [], 'allocation' => []];
    $kind = null;
    foreach (explode("\n", $report) as $line) {
        if (preg_match('/^\s*(?:(?:at|by) 0x[0-9A-F]+: |#\d+ )(.*)$/', $line, $m)) {
            if ($kind !== null) {
                $stacks[$kind][array_key_last($stacks[$kind])][] = $m[1];
            }
            continue;
        }
        $kind = match (true) {
            (bool) preg_match('/^(Possible data race|This conflicts with|Thread #\d+(?! was created| is the program))/', $line),
            (bool) preg_match('/^\s+(Previous )?(atomic )?(read|write|Read|Write|Atomic)\b.* of size/', $line) => 'access',
            (bool) preg_match("/^ ?Address .* alloc'd|^\s+Location is heap block/", $line) => 'allocation',
            (bool) preg_match('/^Locks held/', $line) => $kind,
            default => null,
        };
        if ($kind !== null && !preg_match('/^Locks held/', $line)) {
            $stacks[$kind][] = [];
        }
    }
    return $stacks;
}

/* Frames where the engine goes on to run other code for the extension (a PHP
 * function, compiled code, a compilation, an error handler): what happens
 * beyond them is the engine's. */
const BOUNDARIES = '/^(zend_call_function|_call_user_function_impl|zend_execute|execute_ex|zend_compile_string|'
    . 'compile_string|zend_compile_file|compile_file|persistent_compile_file|zend_eval_string\w*|zend_include_or_eval|'
    . 'php_error_docref|php_verror|zend_error\w*|zend_throw\w*|zif_(?!moorlantern_debugger_)\w+)\b/';

/* A stack is the extension's when a frame of the extension comes before
 * (nearer the access than) any frame where the engine runs other code. */
function extension_stack(array $frames, string $ours): bool
{
    foreach ($frames as $frame) {
        if (preg_match($ours, $frame)) {
            return true;
        }
        if (preg_match(BOUNDARIES, $frame)) {
            return false;
        }
    }
    return false;
}

/* A report is the extension's when one of its accesses is, when the memory
 * was allocated by the extension, or when it is one of the extension's
 * process-wide variables. */
function in_extension(string $report, string $ours, array $dataSymbols): bool
{
    $stacks = stacks($report);
    foreach (array_merge($stacks['access'], $stacks['allocation']) as $frames) {
        if (extension_stack($frames, $ours)) {
            return true;
        }
    }
    if (preg_match_all('/inside data symbol "([^"]+)"|Location is global \'([^\']+)\'/', $report, $m)) {
        $m[1] = array_filter(array_merge($m[1], $m[2]));
        return (bool) array_intersect($m[1], $dataSymbols);
    }
    return false;
}

/** The innermost named frame of each access, for the one-line summary of a report. */
function first_frames(string $report): string
{
    $names = [];
    foreach (stacks($report)['access'] as $frames) {
        foreach ($frames as $frame) {
            if (!str_starts_with($frame, '???') && !str_starts_with($frame, '<null>')) {
                $names[] = preg_replace('/\(.*$/', '', preg_split('/\s+(?=[.\/(<])/', $frame)[0]);
                break;
            }
        }
    }
    return implode(' / ', $names);
}

/* The extension's frames: its module, or its source files by name (helgrind
 * shows file names without their folders, ThreadSanitizer with them): every
 * .cpp and .h under src/, in whatever folders, and the headers at the root.
 * Its data symbols, mangled and not, name its process-wide variables. */
$repository = dirname(__DIR__, 2);
$sources = array_map('basename', glob("$repository/*.h"));
foreach (new RecursiveIteratorIterator(new RecursiveDirectoryIterator("$repository/src", FilesystemIterator::SKIP_DOTS)) as $file) {
    if (preg_match('/\.(cpp|h)$/', $file->getFilename())) {
        $sources[] = $file->getFilename();
    }
}
if (!$sources) {
    fwrite(STDERR, "[races] no source file of the extension under $repository/src\n");
    exit(1);
}
$ours = '/moorlantern_debugger\.so|[(\/](' . implode('|', array_map(fn($f) => preg_quote($f, '/'), $sources)) . '):\d+/';
$module = ini_get('extension_dir') . '/moorlantern_debugger.so';
$dataSymbols = [];
foreach (['', ' -C'] as $demangle) {
    foreach (explode("\n", (string) shell_exec("nm --defined-only$demangle " . escapeshellarg($module) . ' 2>/dev/null')) as $line) {
        if (preg_match('/^[0-9a-f]+ [bBdDrR] (.+)$/', $line, $m)) {
            $dataSymbols[] = $m[1];
        }
    }
}

$all = reports($tool, $out);
$extension = array_values(array_filter($all, fn($r) => in_extension($r, $ours, $dataSymbols)));
$others = array_values(array_filter($all, fn($r) => !in_extension($r, $ours, $dataSymbols)));
// helgrind -v lists the suppressions it used, ThreadSanitizer's
// print_suppressions the patterns it matched, with counts.
$used = [];
foreach (glob("$out/$tool.report.*") as $file) {
    $text = (string) file_get_contents($file);
    preg_match_all('/used_suppression:\s+(\d+) (\S+) (\S+):\d+/', $text, $m, PREG_SET_ORDER);
    foreach ($m as [, $count, $name, $where]) {
        if ($suppressions !== null && basename($where) === basename($suppressions)) {
            $used[$name] = ($used[$name] ?? 0) + (int) $count;
        }
    }
    preg_match_all('/^\s*(\d+) (race|thread|mutex|signal|deadlock|called_from_lib):(\S+)$/m', $text, $m, PREG_SET_ORDER);
    foreach ($m as [, $count, $type, $pattern]) {
        $used["$type:$pattern"] = ($used["$type:$pattern"] ?? 0) + (int) $count;
    }
}
$suppressed = array_sum($used);

echo "[races] ran under $tool (", PHP_VERSION, PHP_ZTS ? ' ZTS' : '', PHP_DEBUG ? ' debug' : '', "), reports in $out:\n";
foreach ($ran as $line) {
    echo "  $line\n";
}
echo '[races] findings: ', count($extension), " in the extension's code, ", count($others), ' elsewhere, ',
    "$suppressed suppressed as the engine's or Apache's", $used ? ':' : '', "\n";
arsort($used);
foreach ($used as $name => $count) {
    echo "  suppressed: $count x $name\n";
}
foreach (['the extension' => $extension, 'elsewhere' => $others] as $where => $found) {
    $summary = array_count_values(array_map('first_frames', $found));
    arsort($summary);
    foreach ($summary as $frames => $count) {
        echo "  $where: $count x $frames\n";
    }
}
// The first few in full; the files in the report folder have them all.
foreach (array_slice($extension, 0, 3) as $report) {
    echo "\n$report\n";
}
if ($extension || $failed) {
    echo "[races] FAILED\n";
    exit(1);
}
echo "[races] no race in the extension's code\n";
