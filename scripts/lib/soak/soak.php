<?php
/*
 * Soak under load: Apache (event MPM, one child process with many threads)
 * with the thread-safe engine, the opcode cache and this extension, driven
 * by wrk on 127.0.0.1 with the application in app/. Each run has two
 * phases: requests whose breakpoints fire, are conditional or are inactive
 * (index.php), and requests whose breakpoints fail (failing.php). wrk's
 * script (check.lua) computes every expected body from the request alone.
 * A second run ("jit") does the same with the JIT on; the "fpm" run does it
 * on a pool of PHP-FPM workers behind nginx (static, --workers of them),
 * with the NTS engine that runs this script.
 *
 * Findings: a wrong body or status, a socket error, a phase that does not
 * finish in its time limit, a worker process that went away (a crash), any
 * line in the server's log but Apache's own start and stop notices, files
 * compiled again after warm-up (the pool's misses of the shared cache, all
 * workers' compilations), a JIT that compiled nothing, and resident memory
 * of a worker that grows after warm-up by more than --memory-bound MiB.
 * Prints the figures, exits 1 on any finding.
 *
 * Run through scripts/soak.sh, which builds the extension and passes the
 * engine and extension folder:
 *     php -n -d extension_dir=DIR soak.php [--requests=100000] [--threads=32]
 *         [--workers=8] [--time-limit=300] [--memory-bound=2] [--runs=opcache,jit]
 */
require __DIR__ . '/../../../tests/support/server.inc';

const SOAK_OPTIONS = ['requests' => 100000, 'threads' => 32, 'workers' => 8, 'time-limit' => 300, 'memory-bound' => 2.0,
    'runs' => 'opcache,jit', 'wrk-threads' => 4, 'sample-interval' => 2.0];

/** The runs: the server kind each uses, and whether the JIT is on. */
const SOAK_RUNS = ['opcache' => ['apache', false], 'jit' => ['apache', true], 'fpm' => ['fpm', false]];

/** Share of a run's requests that warm the server up before memory is measured. */
const SOAK_WARM_UP = 0.1;
/** Share of a run's measured requests in the first phase; the failing phase has the rest. */
const SOAK_WORKING = 0.6;

/**
 * All that a clean log holds: Apache's notices at start and stop, and its
 * note that every thread was busy (wrk keeps more connections open than
 * there are threads, so that requests queue).
 */
const SOAK_LOG_ALLOWED = '/\[(mpm_event|core):notice\].*(AH00489|AH00094|AH00491|AH00492)|\[mpm_event:error\].*AH00484:/';

function soak_options(array $argv): array
{
    $options = SOAK_OPTIONS;
    foreach (array_slice($argv, 1) as $argument) {
        if (!preg_match('/^--([a-z-]+)=(.+)$/', $argument, $m) || !array_key_exists($m[1], $options)) {
            fwrite(STDERR, "unknown argument: $argument\nusage: soak.php [--" . implode('=... --', array_keys(SOAK_OPTIONS)) . "=...]\n");
            exit(2);
        }
        $options[$m[1]] = is_string(SOAK_OPTIONS[$m[1]]) || !is_numeric($m[2]) ? $m[2] : $m[2] + 0;
    }
    foreach (['requests', 'threads', 'workers', 'time-limit', 'wrk-threads'] as $name) {
        if (!is_int($options[$name]) || $options[$name] < 1) {
            fwrite(STDERR, "--$name must be a positive integer\n");
            exit(2);
        }
    }
    foreach (['memory-bound', 'sample-interval'] as $name) {
        if (!is_int($options[$name]) && !is_float($options[$name]) || $options[$name] <= 0) {
            fwrite(STDERR, "--$name must be a positive number\n");
            exit(2);
        }
    }
    return $options;
}

/** The application's files, and lines.php with the lines of its "@line" comments. */
function soak_scripts(): array
{
    $scripts = [];
    $lines = [];
    foreach (glob(__DIR__ . '/app/*.php') as $file) {
        $code = file_get_contents($file);
        $scripts[basename($file)] = $code;
        foreach (explode("\n", $code) as $index => $text) {
            if (preg_match('~// @line ([a-z-]+)$~', $text, $m)) {
                $lines[$m[1]] = $index + 1;
            }
        }
    }
    $scripts['lines.php'] = '<?php return ' . var_export($lines, true) . ";\n";
    return [$scripts, $lines];
}

function soak_rss(int $pid): ?int
{
    $status = @file_get_contents("/proc/$pid/status");
    return $status !== false && preg_match('/^VmRSS:\s+(\d+) kB/m', $status, $m) ? (int) $m[1] * 1024 : null;
}

function soak_mib(?int $bytes): string
{
    return $bytes === null ? 'gone' : sprintf('%.1f MiB', $bytes / 1048576);
}

/**
 * The resident size of each worker, by pid; null for one that went away.
 *
 * @param list<int> $workers
 * @return array<int,?int>
 */
function soak_rss_all(array $workers): array
{
    return array_combine($workers, array_map('soak_rss', $workers));
}

/** What soak_rss_size() gives: one worker's size, or the total of several. */
function soak_rss_label(array $rss): string
{
    return count($rss) === 1 ? 'worker rss' : 'rss of the ' . count($rss) . ' workers';
}

function soak_rss_size(array $rss): string
{
    return soak_mib(in_array(null, $rss, true) ? null : array_sum($rss));
}

function soak_rss_text(array $rss): string
{
    return soak_rss_label($rss) . ' ' . soak_rss_size($rss);
}

/**
 * Runs one phase with wrk: $total requests spread over wrk's threads, each
 * thread stopping at its share, all of it bounded by the time limit, on
 * $connections connections. Prints the workers' resident size at intervals.
 *
 * @param list<int> $workers
 * @return array{checked:int,wrong:int,requests:int,duration:float,errors:string,samples:list<array<int,?int>>,finished:bool,wrongBodies:string}
 */
function soak_phase(TestServer $server, array $workers, int $connections, string $phase, int $total, array $lines, array $options,
    bool $quiet): array
{
    $threads = $options['wrk-threads'];
    $quota = intdiv($total + $threads - 1, $threads);
    $done = tempnam(sys_get_temp_dir(), 'soak_done_');
    $wrong = tempnam(sys_get_temp_dir(), 'soak_wrong_');
    $lineArgument = implode(',', array_map(fn($name, $line) => "$name=$line", array_keys($lines), $lines));
    $command = ['wrk', '-t', (string) $threads, '-c', (string) max($connections, $threads), '-d', $options['time-limit'] . 's',
        '--timeout', '30s', '-s', __DIR__ . '/check.lua', $server->url('/'), '--',
        $phase, (string) $quota, $done, $wrong, $lineArgument, (string) $threads];
    $process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
    if (!is_resource($process)) {
        throw new RuntimeException('could not start wrk');
    }
    $started = microtime(true);
    $samples = [];
    $nextSample = $started;
    $signalled = false;
    while (proc_get_status($process)['running']) {
        $now = microtime(true);
        if ($now >= $nextSample) {
            $rss = soak_rss_all($workers);
            $samples[] = $rss;
            if (!$quiet) {
                printf("    %5.1f s  %s\n", $now - $started, soak_rss_text($rss));
            }
            $nextSample += $options['sample-interval'];
        }
        // wrk sleeps out its whole duration: once every thread has its
        // share, an interrupt ends it early, with its summary.
        if (!$signalled && count(file($done, FILE_SKIP_EMPTY_LINES)) >= $threads) {
            proc_terminate($process, 2);
            $signalled = true;
        }
        usleep(100000);
    }
    $output = stream_get_contents($pipes[1]) . stream_get_contents($pipes[2]);
    proc_close($process);
    $finished = count(file($done, FILE_SKIP_EMPTY_LINES)) >= $threads;
    $wrongBodies = (string) file_get_contents($wrong);
    unlink($done);
    unlink($wrong);
    if (!preg_match('/soak-check checked=(\d+) wrong=(\d+) requests=(\d+) duration=([\d.]+) errors=([\d,]+)/', $output, $m)) {
        throw new RuntimeException("wrk gave no summary:\n$output");
    }
    $samples[] = soak_rss_all($workers);
    return ['checked' => (int) $m[1], 'wrong' => (int) $m[2], 'requests' => (int) $m[3], 'duration' => (float) $m[4],
        'errors' => $m[5], 'samples' => $samples, 'finished' => $finished, 'wrongBodies' => $wrongBodies];
}

function soak_status(TestServer $server): array
{
    return json_decode($server->get('/status.php'), true, 512, JSON_THROW_ON_ERROR);
}

/** The workers' growth in bytes from one sample to another: the largest, by pid. */
function soak_growth(array $from, array $to): array
{
    $growth = [];
    foreach ($from as $pid => $rss) {
        if ($rss !== null && ($to[$pid] ?? null) !== null) {
            $growth[$pid] = $to[$pid] - $rss;
        }
    }
    arsort($growth);
    return $growth;
}

/** @return list<string> findings */
function soak_run(string $name, array $options): array
{
    [$kind, $jit] = SOAK_RUNS[$name];
    $findings = [];
    [$scripts, $lines] = soak_scripts();
    $ini = [
        'opcache.enable' => 1,
        'opcache.jit' => $jit ? 'tracing' : 'disable',
        'opcache.jit_buffer_size' => $jit ? '64M' : '0',
        // One line in the log per compiled trace: evidence that the JIT ran
        // the application's code (its status figures do not show it).
        'opcache.jit_debug' => $jit ? 1 << 14 : 0,
        // Every breakpoint fires in every request: budgets this large are
        // never reached, so each body is known in advance.
        'moorlantern_debugger.max_time' => 100000,
        'moorlantern_debugger.max_time_percentage' => 10000000,
        // Messages go to the server's log, where any of them is a finding;
        // the application swallows only the warnings it expects.
        'display_errors' => 0,
        'log_errors' => 1,
    ];
    if ($kind === 'apache') {
        echo "run '$name': Apache event MPM, {$options['threads']} threads, opcode cache", $jit ? ' and JIT (tracing)' : '', "\n";
        $server = TestServer::start($scripts, $ini, 'apache', ['threads' => $options['threads']]);
        $expected = 1;
        $connections = $options['threads'] * 2;
    } else {
        echo "run '$name': PHP-FPM behind nginx, {$options['workers']} workers (static), opcode cache", $jit ? ' and JIT (tracing)' : '', "\n";
        $server = TestServer::start($scripts, $ini, 'fpm', ['workers' => $options['workers'], 'pm' => 'static']);
        $expected = $options['workers'];
        $connections = $options['workers'] * 4;
    }
    $workers = $server->workerPids();
    if (count($workers) !== $expected) {
        $server->stop();
        return ["run $name: expected $expected worker processes, found " . count($workers)];
    }
    $start = soak_rss_all($workers);

    // The first request registers two breakpoints more, so that the cached
    // code keeps their trigger calls for the later requests, which do not.
    $first = $server->get('/index.php?n=1&retired=1');
    if (!str_contains($first, 'registered=9 ')) {
        $findings[] = "run $name: the first request answered $first";
    }
    $warmUp = (int) round($options['requests'] * SOAK_WARM_UP);
    $measured = $options['requests'] - $warmUp;
    $plan = [
        ['warm-up', 'working', (int) round($warmUp * SOAK_WORKING)],
        ['warm-up', 'failing', $warmUp - (int) round($warmUp * SOAK_WORKING)],
        ['measured', 'working', (int) round($measured * SOAK_WORKING)],
        ['measured', 'failing', $measured - (int) round($measured * SOAK_WORKING)],
    ];
    $afterWarmUp = null;
    $cacheAfterWarmUp = null;
    $requests = 0;
    $seconds = 0.0;
    $samples = [];
    foreach ($plan as [$stage, $phase, $count]) {
        if ($stage === 'measured' && $afterWarmUp === null) {
            $afterWarmUp = soak_rss_all($workers);
            $cacheAfterWarmUp = soak_status($server)['statistics'];
            echo '  after warm-up: ', soak_rss_text($afterWarmUp), "\n";
        }
        echo "  $stage, phase '$phase': $count requests\n";
        $result = soak_phase($server, $workers, $connections, $phase, $count, $lines, $options, $stage === 'warm-up');
        $rate = $result['duration'] > 0 ? $result['checked'] / $result['duration'] : 0;
        printf("    %d responses checked in %.1f s (%.0f/s), %d wrong, socket errors (connect, read, write, status, timeout) %s\n",
            $result['checked'], $result['duration'], $rate, $result['wrong'], $result['errors']);
        $requests += $result['checked'];
        $seconds += $result['duration'];
        if ($stage === 'measured') {
            array_push($samples, ...$result['samples']);
        }
        if ($result['wrong'] > 0) {
            $findings[] = "run $name, $phase: {$result['wrong']} wrong responses, the first:\n" . $result['wrongBodies'];
        }
        if ($result['errors'] !== '0,0,0,0,0') {
            $findings[] = "run $name, $phase: socket errors (connect, read, write, status, timeout) {$result['errors']}";
        }
        if (!$result['finished']) {
            $findings[] = "run $name, $phase: {$result['checked']} of $count requests in the time limit of {$options['time-limit']} s";
        }
        // A crashed FPM worker is replaced by one of another pid.
        if ($gone = array_keys(soak_rss_all($workers), null, true)) {
            $findings[] = "run $name, $phase: the worker processes " . implode(', ', $gone) . ' went away';
            break;
        }
    }
    $end = soak_rss_all($workers);
    $alive = !in_array(null, $end, true);
    $status = $alive ? soak_status($server) : null;
    $log = $server->log();
    $stopped = $server->stop();

    $highest = null;
    foreach ($samples as $sample) {
        $highest = max($highest ?? 0, ...array_map('intval', $sample));
    }
    printf("  %d requests on %d %s (%d connections) in %.1f s, %s %s at start, %s after warm-up, %s at the end "
        . "(highest of a worker after warm-up %s)\n",
        $requests, $expected === 1 ? $options['threads'] : $expected, $expected === 1 ? 'threads' : 'workers', $connections,
        $seconds, soak_rss_label($start), soak_rss_size($start), $afterWarmUp === null ? '-' : soak_rss_size($afterWarmUp),
        soak_rss_size($end),
        soak_mib($highest));
    if ($status !== null) {
        $statistics = $status['statistics'];
        printf("  opcode cache: %d scripts, %d hits, %d misses, %d restarts, %.1f MiB wasted\n",
            $statistics['num_cached_scripts'], $statistics['hits'], $statistics['misses'],
            $statistics['oom_restarts'] + $statistics['hash_restarts'] + $statistics['manual_restarts'],
            $status['memory']['wasted_memory'] / 1048576);
        // Each request registers breakpoints that the cached code already
        // carries: after warm-up nothing is compiled again. The workers of a
        // pool share the cache, whose misses are all of theirs.
        $misses = $statistics['misses'] - $cacheAfterWarmUp['misses'];
        $restarts = $statistics['oom_restarts'] + $statistics['hash_restarts'] + $statistics['manual_restarts']
            - $cacheAfterWarmUp['oom_restarts'] - $cacheAfterWarmUp['hash_restarts'] - $cacheAfterWarmUp['manual_restarts'];
        printf("  compiled after warm-up: %d files, %d restarts\n", $misses, $restarts);
        if ($misses > 0 || $restarts > 0) {
            $findings[] = "run $name: the opcode cache compiled files again after warm-up: $misses misses, $restarts restarts";
        }
        if ($jit) {
            $traces = preg_match_all('/^---- TRACE \d+ /m', $log);
            printf("  JIT: %s, %d traces compiled\n", $status['jit']['on'] ? 'on' : 'off', $traces);
            if (!$status['jit']['on'] || $traces === 0) {
                $findings[] = "run $name: the JIT compiled nothing";
            }
        }
    }
    if ($alive && $afterWarmUp !== null) {
        $growth = soak_growth($afterWarmUp, $end);
        $largest = reset($growth) / 1048576;
        printf("  memory after warm-up: %+.1f MiB%s (bound %.1f MiB)\n", $largest,
            count($growth) > 1 ? ' for the worker that grew most' : '', $options['memory-bound']);
        if ($largest > $options['memory-bound']) {
            $findings[] = sprintf("run %s: the worker %d grew by %.1f MiB after warm-up (bound %.1f MiB)", $name, key($growth),
                $largest, $options['memory-bound']);
        }
    }
    $unexpected = array_filter(explode("\n", $log), fn($line) => $line !== '' && !preg_match(SOAK_LOG_ALLOWED, $line)
        && !($jit && preg_match('/^---- TRACE \d+ /', $line)));
    if ($unexpected) {
        $findings[] = "run $name: the server logged " . count($unexpected) . " lines, the first:\n"
            . implode("\n", array_slice($unexpected, 0, 10));
    }
    if ($stopped !== "server log clean\n") {
        $findings[] = "run $name: $stopped";
    }
    if ($findings) {
        $kept = sys_get_temp_dir() . "/soak-$name-" . getmypid() . '.log';
        file_put_contents($kept, $log);
        echo "  the server's log is kept in $kept\n";
    }
    return $findings;
}

$options = soak_options($argv);
$runs = explode(',', $options['runs']);
foreach ($runs as $run) {
    if (!isset(SOAK_RUNS[$run])) {
        fwrite(STDERR, "unknown run: $run (runs: " . implode(', ', array_keys(SOAK_RUNS)) . ")\n");
        exit(2);
    }
    if ($why = TestServer::unavailable(SOAK_RUNS[$run][0])) {
        fwrite(STDERR, "cannot run the soak's run '$run': $why\n");
        exit(2);
    }
}
$started = microtime(true);
$findings = [];
foreach ($runs as $run) {
    try {
        array_push($findings, ...soak_run($run, $options));
    } catch (Throwable $e) {
        // A server that stops answering; its destructor stops it.
        $findings[] = "run $run: " . $e->getMessage();
    }
}
printf("soak: %d runs of %d requests in %.0f s\n", count($runs), $options['requests'], microtime(true) - $started);
if ($findings) {
    echo "FINDINGS:\n- ", implode("\n- ", $findings), "\n";
    exit(1);
}
echo "no findings\n";
