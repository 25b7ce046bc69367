<?php
/*
 * What the debugger costs, side by side: each row compares configurations
 * measured in the same run, alternating, RUNS times each. Rows marked "Ir"
 * count instructions with valgrind's callgrind (repeatable), rows marked
 * "req/s" measure requests per second with wrk. Prints a table and writes
 * it, in Markdown, to TABLE_FILE (bench/run.sh puts the engines' tables
 * together in bench/RESULTS.md).
 *
 *     php bench/bench.php BUILD_DIR PHP_BINARY TABLE_FILE [ZTS_PREFIX ZTS_EXTENSIONS]
 *
 * BUILD_DIR holds ext/ (the extension, the engine's opcode cache and, where
 * the engine has it, Xdebug), tree/ (the generated files) and file_cache/.
 * The Xdebug rows are left out when ext/ has no xdebug.so; the Apache row
 * when no thread-safe engine with its extension folder is given.
 */
[$self, $build, $php, $tableFile, $ztsPrefix, $ztsExtensions] = $argv + [1 => __DIR__ . '/build', 2 => '/usr/bin/php8.2',
    3 => __DIR__ . '/build/table.md', 4 => '', 5 => ''];
const RUNS = 3;
$ext = "$build/ext";
$tree = "$build/tree";
$workloads = __DIR__ . '/workloads';

function instructions(array $command, array $env): int
{
    $process = proc_open(array_merge(['valgrind', '--tool=callgrind', '--callgrind-out-file=/dev/null'], $command),
        [0 => ['file', '/dev/null', 'r'], 1 => ['file', '/dev/null', 'w'], 2 => ['pipe', 'w']], $pipes, null, $env + getenv());
    $log = stream_get_contents($pipes[2]);
    proc_close($process);
    if (!preg_match('/Collected : (\d+)/', $log, $m)) {
        throw new RuntimeException("no count from: " . implode(' ', $command) . "\n$log");
    }
    return (int) $m[1];
}

/** The CGI binary of the engine, which serves many requests in one process; null when there is none. */
function agent_cgi_binary(string $php): ?string
{
    foreach ([preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', $php), dirname($php) . '/php-cgi'] as $candidate) {
        if (is_executable($candidate)) {
            return $candidate;
        }
    }
    return null;
}

/**
 * 9b: the agent with its breakpoints from Redis (a redis-server of the
 * benchmark's own), through each client the engine can use: per request
 * with 10 breakpoints not reached and nothing changed, against the file
 * mode's row; and the firing request's cost, in the file mode and in Redis,
 * of a snapshot that fires (its claim and its record written) over the same
 * request whose snapshot's condition is false. Callgrind counts
 * instructions, not the wait on Redis's round trips (one INCR while the
 * snapshot fires, one at the request's end); and under its slowdown the
 * version check of once a second per process comes every few requests.
 */
function agent_redis_rows(callable $agentRequest, string $cgi, string $ext, string $workloads, string $build,
    float $fileRow, callable $add): void
{
    $modules = (string) shell_exec(escapeshellarg($cgi) . ' -n -m');
    $clients = [];
    if (is_file("$ext/redis.so") && is_file("$ext/igbinary.so")) {
        $clients['redis'] = ['-d', 'extension=igbinary', '-d', 'extension=redis'];
    }
    if (is_file('/usr/share/php/Predis/Client.php') && str_contains($modules, 'filter')) {
        $clients['predis'] = [];
    }
    if (!is_executable('/usr/bin/redis-server') || $clients === []) {
        echo "agent Redis rows: no redis-server, or no client this engine can use (the redis extension; Predis, "
            . "which needs the filter extension), left out\n";
        return;
    }
    $folder = "$build/agent/redis";
    exec('rm -rf ' . escapeshellarg($folder));
    mkdir($folder, 0700, true);
    $socket = stream_socket_server('tcp://127.0.0.1:0');
    $port = (int) substr(strrchr(stream_socket_get_name($socket, false), ':'), 1);
    fclose($socket);
    file_put_contents("$folder/redis.conf", "bind 127.0.0.1\nport $port\ndir $folder\nsave \"\"\nappendonly no\n");
    $redis = proc_open(['/usr/bin/redis-server', "$folder/redis.conf"], [['file', '/dev/null', 'r'],
        ['file', '/dev/null', 'w'], ['file', '/dev/null', 'w']], $pipes);
    try {
        $command = static function (string ...$arguments) use ($port): void {
            for ($try = 0; ($connection = @stream_socket_client("tcp://127.0.0.1:$port")) === false && $try < 100; $try++) {
                usleep(20000);
            }
            $request = '*' . count($arguments) . "\r\n";
            foreach ($arguments as $argument) {
                $request .= '$' . strlen($argument) . "\r\n$argument\r\n";
            }
            fwrite($connection, $request);
            fgets($connection);
            fclose($connection);
        };
        exec(escapeshellarg(PHP_BINARY) . ' -n ' . escapeshellarg("$workloads/agent_breakpoints.php") . ' '
            . escapeshellarg("$folder/ten.json") . ' 10');
        $snapshot = fn(string $condition) => ['breakpoints' => [['type' => 'snapshot', 'id' => 'total',
            'file' => "$workloads/agent_fires.php", 'line' => 6, 'condition' => $condition, 'hits' => 1000000000]]];
        $documents = ['quiet' => (string) file_get_contents("$folder/ten.json"),
            'fires' => json_encode($snapshot('$n === 8')), 'holds' => json_encode($snapshot('$n === 0'))];
        $configs = [];
        foreach ($clients as $client => $extensions) {
            foreach ($documents as $name => $document) {
                $prefix = "bench:$client:$name:";
                $command('HSET', "{$prefix}breakpoints", 'version', '1', 'document', $document);
                $configs["$client-$name"] = "$folder/$client-$name.json";
                file_put_contents($configs["$client-$name"], json_encode(['redis' => ['port' => $port,
                    'prefix' => $prefix, 'client' => $client]]));
            }
        }
        foreach (['fires', 'holds'] as $name) {
            $configs["file-$name"] = "$folder/file-$name.json";
            file_put_contents($configs["file-$name"], $documents[$name]);
        }
        foreach ($configs as $config) {
            touch($config, time() - 10);
        }
        $request = static fn(string $config, ?string $script = null) => $agentRequest($config, $script,
            $clients[explode('-', basename($config))[0]] ?? []);
        // First requests compile, write the mirrors, and are two seconds
        // old by the measured runs (a recent mirror's signature holds a
        // hash of its content, which then leaves it: one compilation more).
        foreach ($configs as $config) {
            $request($config);
        }
        sleep(3);
        foreach ($configs as $config) {
            $request($config, "$workloads/agent_fires.php");
        }
        $least = static function (callable $cost): float {
            $costs = [];
            for ($run = 0; $run < RUNS; $run++) {
                $costs[] = $cost();
            }
            return min($costs);
        };
        $names = ['redis' => 'the redis extension', 'predis' => 'Predis'];
        foreach ($clients as $client => $extensions) {
            $row = $least(fn() => $request($configs["$client-quiet"]) - $agentRequest(null, null, $extensions));
            $add("agent, per request, 10 breakpoints from Redis not reached, through {$names[$client]}", 'Ir',
                'Redis', 'file', ['a' => $row, 'b' => $fileRow, 'ratio' => $row / $fileRow, 'spread' => 0.0], null);
        }
        $fires = static fn(string $config) => fn() => $request($config, "$workloads/agent_fires.php");
        $add('agent, a firing snapshot: claim and record in the file', 'Ir', 'fires less holds', '-',
            ['a' => $least(fn() => $fires($configs['file-fires'])() - $fires($configs['file-holds'])())], null);
        $client = array_key_first($clients);
        $add("agent, a firing snapshot: claim (INCR) and record in the stream, through {$names[$client]}", 'Ir',
            'fires less holds', '-',
            ['a' => $least(fn() => $fires($configs["$client-fires"])() - $fires($configs["$client-holds"])())], null);
    } finally {
        proc_terminate($redis, 9);
        proc_close($redis);
    }
}

$configs = [
    'not loaded' => [],
    'loaded' => ['-d', 'extension=moorlantern_debugger'],
];
$xdebug = is_file("$ext/xdebug.so");
if ($xdebug) {
    $configs['xdebug debug'] = ['-d', 'zend_extension=xdebug', '-d', 'xdebug.mode=debug'];
    $configs['xdebug develop'] = ['-d', 'zend_extension=xdebug', '-d', 'xdebug.mode=develop'];
}
$opcache = ['-d', 'zend_extension=opcache', '-d', 'opcache.enable_cli=1', '-d', 'opcache.file_cache=' . "$build/file_cache",
    '-d', 'opcache.file_cache_only=1', '-d', 'opcache.validate_timestamps=0'];
$budget = ['-d', 'moorlantern_debugger.max_time=1000000', '-d', 'moorlantern_debugger.max_memory=-1'];

function php_command(string $php, string $ext, array $config, array $extra, string $script): array
{
    return array_merge([$php, '-n', '-d', "extension_dir=$ext"], $config, $extra, [$script]);
}

/** Median of per-run ratios A/B and their spread (max - min). */
function compare(callable $a, callable $b): array
{
    $ratios = [];
    $valuesA = $valuesB = [];
    for ($run = 0; $run < RUNS; $run++) {
        $valuesA[] = $x = $a();
        $valuesB[] = $y = $b();
        $ratios[] = $x / $y;
    }
    sort($ratios);
    return ['a' => $valuesA[intdiv(RUNS, 2)], 'b' => $valuesB[intdiv(RUNS, 2)], 'ratio' => $ratios[intdiv(RUNS, 2)],
        'spread' => end($ratios) - $ratios[0]];
}

/** Instructions per unit of work: the difference of two runs of different sizes. */
function per_unit(array $command, array $env, string $var, int $large, int $small): float
{
    return (instructions($command, $env + [$var => (string) $large]) - instructions($command, $env + [$var => (string) $small]))
        / ($large - $small);
}

$rows = [];
$add = function (string $row, string $unit, string $a, string $b, array $result, ?float $goal) use (&$rows) {
    $rows[] = [$row, $unit, $a, $b, $result, $goal];
    if (!isset($result['b'])) {
        printf("%-58s %-5s %14s %s\n", $row, $unit, number_format($result['a']),
            $goal === null ? '' : ($result['a'] <= $goal ? 'meets ≤' : 'misses ≤') . number_format($goal));
        return;
    }
    printf("%-58s %-5s %14s %14s %8.3f ±%.3f %s\n", $row, $unit, number_format($result['a']), number_format($result['b']),
        $result['ratio'], $result['spread'], $goal === null ? '' : ($result['ratio'] <= $goal ? "meets ≤$goal" : "misses ≤$goal"));
};

echo str_pad('row', 58), ' unit          A              B      A/B   spread goal', "\n";
// 1 and 2: idle, and Xdebug, on the CPU mix and the include-heavy run. A
// server starts once and serves many requests, so each run is counted less
// the same configuration's start-up and end (an empty script).
$empty = "$build/empty.php";
file_put_contents($empty, "<?php\n");
$request = fn(array $config, array $extra, string $script) =>
    instructions(php_command($GLOBALS['php'], $GLOBALS['ext'], $config, $extra, $script), ['TREE' => $GLOBALS['tree']])
    - instructions(php_command($GLOBALS['php'], $GLOBALS['ext'], $config, $extra, $empty), []);
foreach (['CPU mix' => ["$workloads/cpu_mix.php", []], 'includes, no cache' => ["$workloads/includes.php", []],
          'includes, cached' => ["$workloads/includes.php", $opcache]] as $name => [$script, $extra]) {
    if ($extra) {
        // Each configuration has a file cache of its own (the cache keys it by
        // the engine's hooks): fill them all before measuring.
        foreach ($configs as $config) {
            instructions(php_command($php, $ext, $config, $extra, $script), ['TREE' => $tree]);
        }
    }
    foreach (['loaded' => 1.005] + ($xdebug ? ['xdebug debug' => null, 'xdebug develop' => null] : []) as $config => $goal) {
        $result = compare(fn() => $request($configs[$config], $extra, $script), fn() => $request([], $extra, $script));
        $add(($config === 'loaded' ? 'idle' : $config) . ": $name", 'Ir', $config, 'not loaded', $result, $goal);
    }
}
// 3 to 6: the hot loop, per pass
$loop = "$workloads/hot_loop.php";
$loaded = php_command($php, $ext, $configs['loaded'], $budget, $loop);
$perPass = fn(string $mode) => per_unit($loaded, ['MODE' => $mode], 'PASSES', 22000, 2000);
// The floor: the cheapest real internal call with one argument, as the
// trigger call has; is_numeric() would be cheaper on 8.4 only because 8.4
// calls it without a frame (and folds it for a constant). The cheapest
// call of all, mt_getrandmax(), takes no argument: its row shows what
// passing one costs.
$add('floor: mt_getrandmax(), per pass', 'Ir', 'no argument', 'is_countable($a)', compare(fn() => $perPass('floor_no_argument'), fn() => $perPass('floor')), null);
$add('inactive call, per pass', 'Ir', 'inactive', 'is_countable($a)', compare(fn() => $perPass('inactive'), fn() => $perPass('floor')), 1.5);
$overBudget = php_command($php, $ext, $configs['loaded'], ['-d', 'moorlantern_debugger.max_memory=-1'], $loop);
$add('call over budget, per pass', 'Ir', 'over budget', 'is_countable($a)',
    compare(fn() => per_unit($overBudget, ['MODE' => 'over_budget'], 'PASSES', 22000, 2000), fn() => $perPass('floor')), 1.2);
$add('logpoint, 2 expressions, firing, per pass', 'Ir', 'logpoint', 'sprintf + []', compare(fn() => $perPass('logpoint'), fn() => $perPass('by_hand_message')), 2.0);
$add('logpoint, false condition, per pass', 'Ir', 'logpoint', 'by hand + call', compare(fn() => $perPass('false_condition'), fn() => $perPass('by_hand_condition')), 2.0);
// 7: a capture ten frames deep, ten locals each, detached: the snapshot's
// copy against json_encode() of the backtrace and the locals. The snapshot
// runs count the capture alone (less a run that only registers the
// snapshots), kept until the request ends or dropped after use as the
// hand-written capture is.
$snapshot = php_command($php, $ext, $configs['loaded'], $budget, "$workloads/snapshot.php");
$perCapture = fn(string $mode, string $keep) => per_unit($snapshot, ['MODE' => $mode, 'KEEP' => $keep], 'CAPTURES', 101, 1);
foreach (['1' => 'kept', '0' => 'dropped after use'] as $keep => $how) {
    $add("snapshot capture, 10 x 10 locals, $how", 'Ir', 'snapshot', 'json by hand',
        compare(fn() => $perCapture('snapshot', $keep) - $perCapture('register', $keep), fn() => $perCapture('by_hand', $keep)), 1.0);
}
$register = $perCapture('register', '1');
$add('snapshot registration, per snapshot', 'Ir', 'per call', '-', ['a' => $register], null);
// 8: validation, and compiling a 5,000-line file
$validate = per_unit(php_command($php, $ext, $configs['loaded'], [], "$workloads/validate.php"), [], 'COUNT', 2001, 1);
$add('valid_statement(), per statement', 'Ir', 'per call', '-', ['a' => $validate], null);
$compile = "$workloads/compile.php";
foreach ([0, 10, 100] as $breakpoints) {
    $add("compile 5,000 lines, $breakpoints breakpoints", 'Ir', 'loaded', 'not loaded', compare(
        fn() => instructions(php_command($php, $ext, $configs['loaded'], $budget, $compile), ['TREE' => $tree, 'BREAKPOINTS' => (string) $breakpoints]),
        fn() => instructions(php_command($php, $ext, [], [], $compile), ['TREE' => $tree])), 1.05);
}
// 9: the agent, per request of a trivial script, with the breakpoints
// file's breakpoints in files the request never includes. A server keeps
// its process between requests, and so its opcode cache and what the agent
// and the extension keep for the process: php-cgi -T runs the script that
// many times in one process, and a request costs the difference of two such
// runs over their difference in requests. Each row is that cost with the
// agent less the same without it.
$cgi = agent_cgi_binary($php);
if ($cgi === null) {
    echo "agent rows: no php-cgi beside $php, left out\n";
} else {
    $agentRequest = function (?string $breakpointsFile, ?string $script = null, array $extensions = [])
        use ($cgi, $ext, $workloads, $build): float {
        $command = [$cgi, '-n', '-q', '-d', "extension_dir=$ext", '-d', 'extension=moorlantern_debugger',
            ...$extensions, '-d', 'zend_extension=opcache', '-d', 'opcache.enable=1'];
        if ($breakpointsFile !== null) {
            $command = array_merge($command, ['-d', 'auto_prepend_file=' . dirname(__DIR__) . '/agent/bootstrap.php',
                '-d', "moorlantern_agent.config=$breakpointsFile"]);
        }
        $script ??= "$workloads/agent_request.php";
        $run = fn(int $requests) => instructions(array_merge($command, ['-T', (string) $requests, $script]), []);
        return ($run(22) - $run(2)) / 20;
    };
    $perBreakpoint = [];
    foreach ([0 => 30000, 10 => 30000 + 10 * 4000, 100 => 450000] as $count => $goal) {
        $folder = "$build/agent/$count";
        exec('rm -rf ' . escapeshellarg($folder));
        mkdir($folder, 0700, true);
        exec(escapeshellarg(PHP_BINARY) . ' -n ' . escapeshellarg("$workloads/agent_breakpoints.php") . ' '
            . escapeshellarg("$folder/breakpoints.json") . " $count");
        // As a file edited a while ago: its signature no longer holds a hash
        // of the content, which the extension adds while a change is recent;
        // and a first request has made what the agent keeps beside it, so
        // that no measured run compiles the breakpoints file anew.
        touch("$folder/breakpoints.json", time() - 10);
        $agentRequest("$folder/breakpoints.json");
        // The least of the runs: what the agent does once a second per
        // process (the status line, a look at its files) comes every few
        // requests under callgrind's slowdown, and more often when the
        // machine is busy; it only ever adds.
        $costs = [];
        for ($run = 0; $run < RUNS; $run++) {
            $costs[] = $agentRequest("$folder/breakpoints.json") - $agentRequest(null);
        }
        $perBreakpoint[$count] = min($costs);
        $add('agent, per request, ' . ($count === 0 ? 'empty breakpoints file' : "$count breakpoints not reached"), 'Ir',
            'with less without', '-', ['a' => $perBreakpoint[$count]], $goal);
    }
    $add('agent, per request and breakpoint not reached', 'Ir', '(100 less 10) / 90', '-',
        ['a' => ($perBreakpoint[100] - $perBreakpoint[10]) / 90], 4000);
    agent_redis_rows($agentRequest, $cgi, $ext, $workloads, $build, $perBreakpoint[10], $add);
}
// 10: Apache with the thread-safe engine, requests per second
if ($ztsPrefix !== '' && is_executable("$ztsPrefix/bin/php") && is_file("$ztsExtensions/moorlantern_debugger.so")) {
    $out = shell_exec(escapeshellarg("$ztsPrefix/bin/php") . ' -n -d extension_dir=' . escapeshellarg($ztsExtensions)
        . ' ' . escapeshellarg(__DIR__ . '/apache_rps.php') . ' 2>&1');
    if (preg_match('/^loaded (\S+) not_loaded (\S+) spread (\S+)$/m', (string) $out, $m)) {
        $add('Apache ZTS (debug build), 5 inactive calls per request', 'req/s', 'loaded', 'not loaded',
            ['a' => (float) $m[1], 'b' => (float) $m[2], 'ratio' => (float) $m[1] / (float) $m[2], 'spread' => (float) $m[3]], null);
    } else {
        echo "Apache row: $out\n";
    }
}

$version = trim((string) shell_exec(escapeshellarg($php) . " -n -r 'echo PHP_VERSION, PHP_ZTS ? \" ZTS\" : \" NTS\", PHP_DEBUG ? \" debug\" : \"\";'"));
$md = "## PHP $version\n\n" . date('Y-m-d H:i T') . ", engine " . $php . ($xdebug ? '' : ' (no Xdebug for this engine: its rows are left out)') . "\n\n"
    . "| row | unit | A | B | figure of A | figure of B | A/B | spread | goal |\n|---|---|---|---|---|---|---|---|---|\n";
foreach ($rows as [$row, $unit, $a, $b, $result, $goal]) {
    if (!isset($result['b'])) {
        $md .= sprintf("| %s | %s | %s | %s | %s | - | - | - | %s |\n", $row, $unit, $a, $b, number_format($result['a']),
            $goal === null ? '' : '≤ ' . number_format($goal) . ($result['a'] <= $goal ? ': met' : ': missed'));
        continue;
    }
    $md .= sprintf("| %s | %s | %s | %s | %s | %s | %.3f | %.3f | %s |\n", $row, $unit, $a, $b, number_format($result['a']),
        number_format($result['b']), $result['ratio'], $result['spread'],
        $goal === null ? '' : ($result['ratio'] <= $goal ? "≤ $goal: met" : "≤ $goal: missed"));
}
file_put_contents($tableFile, $md);
echo "\nwritten to $tableFile\n";
