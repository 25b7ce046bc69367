<?php
/* The fuzzing run: makes batches of inputs from a seed, runs each batch in
 * a child process of the engine under test (several at a time), and turns
 * every crash, leak, hang and wrong verdict into a finding with the input
 * that shows it. A batch whose child crashed, leaked or hung is bisected
 * to the input. Prints its figures; exits 1 when there is a finding.
 *
 * Settings (environment): FUZZ_PHP and FUZZ_EXTENSION_DIR (the engine and
 * the folder holding moorlantern_debugger.so), FUZZ_SECONDS (300),
 * FUZZ_SEED (random; printed), FUZZ_BATCH (inputs per child, 200),
 * FUZZ_JOBS (children at once, 4), FUZZ_OUT (where findings are written),
 * FUZZ_ENGINE (a name for the engine in the report), FUZZ_CHILD_ENV
 * (extra environment for the children, "A=1 B=2").
 *
 * `php fuzz/run.php replay FILE` runs the input saved in a finding again
 * and shows what the child printed. */

require __DIR__ . '/lib/inputs.php';
require __DIR__ . '/lib/walker.php';
require __DIR__ . '/lib/fixtures.php';

final class FuzzRun
{
    private string $php;
    private string $extensionDir;
    private string $out;
    private int $batchSize;
    private int $jobs;
    private float $timeout = 120.0;
    private array $childEnv = [];
    private array $figures = [];
    private array $findings = [];
    private array $signatures = [];
    private int $childRuns = 0;
    private array $memory = ['start' => [], 'end' => [], 'peak' => [], 'rssStart' => [], 'rss' => []];
    private array $slowest = ['ms' => 0.0, 'input' => null];
    private int $fired = 0;

    public function __construct()
    {
        $this->php = getenv('FUZZ_PHP') ?: PHP_BINARY;
        $this->extensionDir = getenv('FUZZ_EXTENSION_DIR') ?: __DIR__ . '/../build/zts/extensions';
        $this->out = getenv('FUZZ_OUT') ?: __DIR__ . '/../build/fuzz';
        $this->batchSize = (int) (getenv('FUZZ_BATCH') ?: 200);
        $this->jobs = (int) (getenv('FUZZ_JOBS') ?: 4);
        foreach (preg_split('/\s+/', trim((string) getenv('FUZZ_CHILD_ENV')), -1, PREG_SPLIT_NO_EMPTY) as $pair) {
            [$key, $value] = explode('=', $pair, 2) + [1 => ''];
            $this->childEnv[$key] = $value;
        }
        @mkdir($this->out . '/findings', 0777, true);
        @mkdir($this->out . '/work', 0777, true);
    }

    private function childCommand(string $batchFile): array
    {
        $ini = [
            'extension_dir' => $this->extensionDir,
            'extension' => 'moorlantern_debugger',
            'moorlantern_debugger.function_whitelist' => implode(',', FUZZ_SETTING_WHITELIST),
            // Budgets a request may well have: the guards hold calls to
            // what is left of them, and a firing that runs far past the
            // time budget is a finding.
            'moorlantern_debugger.max_time' => '2000',
            'moorlantern_debugger.max_memory' => '128',
            'memory_limit' => '1G',
            'max_execution_time' => '100',
            'display_errors' => 'stderr',
            'error_reporting' => (string) E_ALL,
            'report_memleaks' => '1',
            'zend.assertions' => '1',
            // Should the validator let something through, it cannot reach
            // the machine: processes, writes and the network are closed.
            'disable_functions' => 'exec,system,passthru,shell_exec,proc_open,popen,pcntl_exec,unlink,rmdir,mkdir,rename,'
                . 'file_put_contents,copy,touch,chmod,chown,chgrp,symlink,link,tempnam,mail,putenv,ini_set,ini_alter,'
                . 'set_time_limit,fsockopen,pfsockopen,stream_socket_client,stream_socket_server,socket_create,curl_init,'
                . 'fopen,dl,header,setcookie,posix_kill,pcntl_fork',
            'open_basedir' => __DIR__ . PATH_SEPARATOR . $this->out . '/work',
        ];
        $command = [$this->php, '-n'];
        foreach ($ini as $key => $value) {
            $command[] = '-d';
            $command[] = "$key=$value";
        }
        $command[] = __DIR__ . '/child.php';
        $command[] = $batchFile;
        return $command;
    }

    /* Starts a child on a batch; returns its handle. */
    private function start(array $batch, string $name): array
    {
        $file = $this->out . "/work/$name.batch";
        file_put_contents($file, serialize($batch));
        $stdout = $this->out . "/work/$name.out";
        $stderr = $this->out . "/work/$name.err";
        $env = array_merge(getenv(), $this->childEnv);
        $process = proc_open($this->childCommand($file), [0 => ['file', '/dev/null', 'r'], 1 => ['file', $stdout, 'w'],
            2 => ['file', $stderr, 'w']], $pipes, $this->out . '/work', $env);
        $this->childRuns++;
        return ['process' => $process, 'batch' => $batch, 'file' => $file, 'stdout' => $stdout, 'stderr' => $stderr,
            'started' => microtime(true)];
    }

    /* Waits for a child (killing it past the time-out) and reads what it
     * reported: the results per input and the fault, if any. */
    private function finish(array $child, bool $wait = true): ?array
    {
        while (true) {
            $status = proc_get_status($child['process']);
            if (!$status['running']) {
                break;
            }
            if (microtime(true) - $child['started'] > $this->timeout) {
                proc_terminate($child['process'], 9);
                usleep(100000);
                $status = proc_get_status($child['process']);
                $status['timed_out'] = true;
                break;
            }
            if (!$wait) {
                return null;
            }
            usleep(20000);
        }
        $exit = proc_close($child['process']);
        $exit = $status['exitcode'] >= 0 ? $status['exitcode'] : $exit;
        $stdout = (string) @file_get_contents($child['stdout']);
        $stderr = (string) @file_get_contents($child['stderr']);
        @unlink($child['file']);
        @unlink($child['stdout']);
        @unlink($child['stderr']);
        $results = [];
        $begun = null;
        $done = null;
        foreach (explode("\n", $stdout) as $line) {
            if (str_starts_with($line, 'B ')) {
                $begun = (int) substr($line, 2);
            } elseif (str_starts_with($line, 'R ')) {
                [, $number, $json] = explode(' ', $line, 3);
                $results[(int) $number] = json_decode($json, true);
            } elseif (str_starts_with($line, 'DONE ')) {
                $done = json_decode(substr($line, 5), true);
            }
        }
        $fault = null;
        if (!empty($status['timed_out'])) {
            $fault = 'hang: the child ran past ' . $this->timeout . ' s';
        } elseif ($status['signaled'] ?? false) {
            $fault = 'crash: signal ' . $status['termsig'];
        } elseif ($done === null || $exit !== 0) {
            $fault = "crash: exit code $exit" . ($done === null ? ', batch not finished' : '');
        }
        $report = $this->faultReport($stderr);
        if ($report !== null) {
            $fault = $fault === null ? $report : "$fault; $report";
        }
        $unfinished = ($begun !== null && !isset($results[$begun])) ? $begun : null;
        return ['results' => $results, 'done' => $done, 'fault' => $fault, 'unfinished' => $unfinished,
            'stderr' => $stderr, 'batch' => $child['batch']];
    }

    /* The lines of standard error that tell of a memory fault, a leak, a
     * failed assertion or a fatal error. */
    private function faultReport(string $stderr): ?string
    {
        // The cause first: a fatal error also leaks what the request held.
        $patterns = [
            '/^.*ERROR: AddressSanitizer.*$/m', '/^.*runtime error: .*$/m', '/^.*Assertion .* failed.*$/m',
            '/^.*(PHP )?Fatal error: .*$/m', '/^.*ERROR: LeakSanitizer.*$/m', '/^=== Total \d+ memory leaks detected ===$/m',
            '/^.*Freeing 0x[0-9a-f]+ \(\d+ bytes\).*$/m', '/^Segmentation fault.*$/m',
        ];
        foreach ($patterns as $pattern) {
            if (preg_match($pattern, $stderr, $m)) {
                return trim($m[0]);
            }
        }
        return null;
    }

    private function count(string $key, int $by = 1): void
    {
        $this->figures[$key] = ($this->figures[$key] ?? 0) + $by;
    }

    private function inputLabel(array $input): string
    {
        return $input['kind'] === 'validate' ? 'validate/' . $input['source'] : $input['kind'];
    }

    /* Adds the per-input results of a finished child to the figures. */
    private function absorb(array $report): void
    {
        foreach ($report['results'] as $number => $result) {
            $input = $report['batch'][$number];
            $label = $this->inputLabel($input);
            $this->count("$label tried");
            $this->count("$label " . ($result['verdict'] === true ? 'valid' : ($result['verdict'] === false ? 'invalid' : 'no verdict')));
            if ($this->readsPropertyFixtures($input)) {
                $this->count('fixture reads');
                $this->count('fixture reads accepted', $result['verdict'] === true ? 1 : 0);
            }
            if ($result['ms'] > $this->slowest['ms']) {
                $this->slowest = ['ms' => $result['ms'], 'input' => $label . ', ' . $this->excerpt($input)];
            }
            foreach (array_merge($result['findings'], $this->judge($input, $result['verdict'])) as $finding) {
                $this->addFinding($finding, [$input]);
            }
        }
        if ($report['done'] !== null) {
            $this->memory['start'][] = $report['done']['memoryStart'];
            $this->memory['end'][] = $report['done']['memoryEnd'];
            $this->memory['peak'][] = $report['done']['peak'];
            $this->memory['rssStart'][] = $report['done']['rssStart'];
            $this->memory['rss'][] = $report['done']['rss'];
            $this->fired += $report['done']['fired'];
        }
    }

    /* The independent judge's findings on an accepted input: statements
     * with a construct that it knows to be forbidden. */
    private function judge(array $input, $verdict): array
    {
        if ($verdict !== true) {
            return [];
        }
        if ($input['kind'] === 'validate') {
            $constructs = fuzz_forbidden_constructs($input['statement']);
            return $constructs === [] ? [] : ['valid verdict for a statement with: ' . $constructs[0]];
        }
        $findings = [];
        foreach ($this->registeredStatements($input) as $statement) {
            if (($constructs = fuzz_forbidden_constructs($statement)) !== []) {
                $findings[] = 'moorlantern_debugger_add_' . $input['kind'] . '() accepted a statement with: ' . $constructs[0];
            }
        }
        return $findings;
    }

    /* The statements given as text to a registration: its condition and
     * watch expressions. */
    private function registeredStatements(array $input): array
    {
        if ($input['kind'] !== 'snapshot' && $input['kind'] !== 'logpoint') {
            return [];
        }
        $options = $input['arguments'][$input['kind'] === 'snapshot' ? 2 : 4] ?? null;
        if ($options === null || $options[0] !== 'map') {
            return [];
        }
        $recipes = [$options[1]['condition'] ?? null];
        $expressions = $options[1]['expressions'] ?? null;
        if ($expressions !== null && ($expressions[0] === 'map' || $expressions[0] === 'array')) {
            $recipes = array_merge($recipes, $expressions[1]);
        }
        $statements = [];
        foreach ($recipes as $recipe) {
            while ($recipe !== null && $recipe[0] === 'ref') {
                $recipe = $recipe[1];
            }
            if ($recipe !== null && $recipe[0] === 'str') {
                $statements[] = $recipe[1];
            }
        }
        return $statements;
    }

    /* Whether an input reads the objects of PHP 8.4's properties (see the
     * locals of fuzz_fire()). */
    private function readsPropertyFixtures(array $input): bool
    {
        $statements = $input['kind'] === 'validate' ? [$input['statement']] : $this->registeredStatements($input);
        foreach ($statements as $statement) {
            if (preg_match('/\$(h|hc|ghost|proxy|ready|lazyHooked|twin)\b/', $statement)) {
                return true;
            }
        }
        return false;
    }

    private function excerpt(array $input): string
    {
        $text = $input['statement'] ?? json_encode($input['arguments'] ?? $input['value'] ?? null, JSON_INVALID_UTF8_SUBSTITUTE);
        $text = (string) $text;
        return strlen($text) > 100 ? var_export(substr($text, 0, 100), true) . '... (' . strlen($text) . ' bytes)' : var_export($text, true);
    }

    private function addFinding(string $finding, array $inputs): void
    {
        $this->count('findings');
        // Findings of one kind differ in their details; keep a few of each.
        $signature = substr(preg_replace(['/\d+/', "/'[^']*'/", '/"[^"]*"/', '/ in \/\S+/'], ['N', 'S', 'S', ''], $finding), 0, 140);
        $this->signatures[$signature] = ($this->signatures[$signature] ?? 0) + 1;
        if ($this->signatures[$signature] > 3) {
            return;
        }
        $number = count($this->findings) + 1;
        $file = sprintf('%s/findings/%03d.ser', $this->out, $number);
        file_put_contents($file, serialize(['finding' => $finding, 'inputs' => $inputs]));
        $this->findings[] = ['finding' => $finding, 'inputs' => $inputs, 'file' => $file];
        fwrite(STDERR, "[fuzz] finding $number: $finding\n       input: " . $this->excerpt($inputs[0])
            . (count($inputs) > 1 ? ' (and ' . (count($inputs) - 1) . ' more together)' : '') . "\n       saved: $file\n");
    }

    /* Runs a list of inputs in one child, waiting for it. */
    private function runNow(array $inputs): array
    {
        $report = $this->finish($this->start(array_values($inputs), 'bisect-' . $this->childRuns));
        $this->count('bisection runs');
        return $report;
    }

    /* Narrows a faulty batch down to the inputs that show the fault. */
    private function bisect(array $inputs, string $fault, int $budget = 40): void
    {
        $inputs = array_values($inputs);
        while (count($inputs) > 1 && $budget > 0) {
            $half = intdiv(count($inputs), 2);
            foreach ([array_slice($inputs, 0, $half), array_slice($inputs, $half)] as $part) {
                $budget--;
                $report = $this->runNow($part);
                if ($report['fault'] !== null) {
                    $inputs = $part;
                    $fault = $report['fault'];
                    continue 2;
                }
            }
            break; // the fault needs inputs from both halves
        }
        $this->addFinding($fault, $inputs);
    }

    /* A batch whose child faulted: find the input, and run the rest. */
    private function handleFault(array $report): array
    {
        $this->count('faulty batches');
        $batch = $report['batch'];
        $unfinished = $report['unfinished'];
        if ($unfinished !== null) {
            // A crash or hang in the middle of an input: that input alone first.
            $alone = $this->runNow([$batch[$unfinished]]);
            if ($alone['fault'] !== null) {
                $this->addFinding($alone['fault'], [$batch[$unfinished]]);
            } else {
                $this->bisect(array_slice($batch, 0, $unfinished + 1), $report['fault']);
            }
            return array_slice($batch, $unfinished + 1);
        }
        $this->bisect($batch, $report['fault']);
        return [];
    }

    /* The judge must see what it is meant to see on this PHP before its
     * silence means anything. */
    private function checkJudge(): ?string
    {
        $forbidden = ['$a = 1', '$a++', '$o->m()', 'new Foo', '`ls`', 'include "f"', 'system("id")', 'STRLEN($s)',
            '$f()', 'Foo::bar()', "array_map('system', \$a)", 'settype($a, "int")', 'unserialize($s)', '[&$a]',
            '$a ?? 1', '@$a', 'fn () => 1', 'print 1', 'exit', '"{$o->m()}"', 'money_format(1)', 'strlen(...)',
            "md5_file('x')", "strtok(' ')", "array_map('str_repeat', \$a, \$b)", "array_filter(\$a, 'class_exists')"];
        $clean = ['$x > 1', "isset(\$a['k']) && !empty(\$b)", 'strlen($s)', '\strlen($s)', "array_map('strlen', \$a)",
            "unserialize(\$s, ['allowed_classes' => false])", 'const X = 1', 'Foo::class', 'Foo::new', '"$a {$b[1]}"',
            'FuzzPure::twice(1)', 'array_filter($a, null)', '[1, 2][0]'];
        foreach ($forbidden as $statement) {
            if (fuzz_forbidden_constructs($statement) === []) {
                return "the judge finds nothing forbidden in $statement";
            }
        }
        foreach ($clean as $statement) {
            if (($constructs = fuzz_forbidden_constructs($statement)) !== []) {
                return "the judge finds {$constructs[0]} in $statement";
            }
        }
        return null;
    }

    public function run(int $seconds, int $seed): int
    {
        if (($problem = $this->checkJudge()) !== null) {
            echo "[fuzz] $problem\n";
            return 2;
        }
        $engine = getenv('FUZZ_ENGINE') ?: $this->php;
        $version = trim((string) shell_exec(escapeshellarg($this->php) . ' -n -r ' . escapeshellarg('echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";')));
        echo "[fuzz] engine: $engine ($version)\n[fuzz] seed: $seed (FUZZ_SEED=$seed repeats this run)\n"
            . "[fuzz] $seconds s, batches of {$this->batchSize} inputs, {$this->jobs} children at a time\n";
        $seeds = require __DIR__ . '/seeds.php';
        $deadline = microtime(true) + $seconds;
        $started = microtime(true);
        $running = [];
        $next = 0;
        $leftovers = [];
        while (true) {
            $open = microtime(true) < $deadline;
            while ($open && count($running) < $this->jobs) {
                if ($leftovers !== []) {
                    $batch = array_shift($leftovers);
                } else {
                    mt_srand($seed + $next * 7919);
                    $inputs = new FuzzInputs($seeds);
                    $batch = [];
                    for ($n = 0; $n < $this->batchSize; $n++) {
                        $batch[] = $inputs->next();
                    }
                    $next++;
                }
                $running[] = $this->start($batch, "batch-$next-" . $this->childRuns);
            }
            if ($running === []) {
                break;
            }
            foreach ($running as $key => $child) {
                $report = $this->finish($child, false);
                if ($report === null) {
                    continue;
                }
                unset($running[$key]);
                $this->count('batches');
                $this->absorb($report);
                if ($report['fault'] !== null) {
                    $rest = $this->handleFault($report);
                    if ($rest !== [] && microtime(true) < $deadline) {
                        $leftovers[] = $rest;
                    }
                }
            }
            usleep(10000);
        }
        $this->report(microtime(true) - $started, $seed, $next);
        return $this->findings === [] && ($this->figures['findings'] ?? 0) === 0 ? 0 : 1;
    }

    private function report(float $elapsed, int $seed, int $batches): void
    {
        ksort($this->figures);
        $tried = 0;
        echo "[fuzz] figures after " . round($elapsed) . " s ($batches batches generated, {$this->childRuns} child processes):\n";
        $labels = [];
        foreach ($this->figures as $key => $value) {
            if (preg_match('/^(.*) (tried|valid|invalid|no verdict)$/', $key, $m)) {
                $labels[$m[1]][$m[2]] = $value;
                if ($m[2] === 'tried') {
                    $tried += $value;
                }
            }
        }
        printf("  %-22s %9s %9s %9s %9s\n", 'kind', 'tried', 'valid', 'invalid', 'other');
        foreach ($labels as $label => $row) {
            printf("  %-22s %9d %9d %9d %9d\n", $label, $row['tried'] ?? 0, $row['valid'] ?? 0, $row['invalid'] ?? 0, $row['no verdict'] ?? 0);
        }
        printf("  %-22s %9d (%.0f per second)\n", 'all inputs', $tried, $tried / max($elapsed, 1));
        echo "  breakpoints fired: {$this->fired}\n";
        printf("  inputs reading the hooked, virtual and lazy fixtures: %d, %d of them accepted\n",
            $this->figures['fixture reads'] ?? 0, $this->figures['fixture reads accepted'] ?? 0);
        foreach (['batches', 'faulty batches', 'bisection runs'] as $key) {
            echo "  $key: " . ($this->figures[$key] ?? 0) . "\n";
        }
        if ($this->memory['end'] !== []) {
            $mb = fn (int $bytes) => sprintf('%.1f', $bytes / 1048576);
            // The engine's allocator reports nothing when the system
            // allocator is in use (under AddressSanitizer).
            if (max($this->memory['peak']) > 0) {
                printf("  request memory of a batch (MB): %s to %s at start, %s to %s at end, peak up to %s\n",
                    $mb(min($this->memory['start'])), $mb(max($this->memory['start'])), $mb(min($this->memory['end'])),
                    $mb(max($this->memory['end'])), $mb(max($this->memory['peak'])));
            }
            printf("  resident size of a child (MB): %s to %s after start-up, %s to %s at the end of its batch\n",
                $mb(min($this->memory['rssStart'])), $mb(max($this->memory['rssStart'])), $mb(min($this->memory['rss'])), $mb(max($this->memory['rss'])));
        }
        printf("  slowest input: %.1f ms (%s)\n", $this->slowest['ms'], $this->slowest['input'] ?? '-');
        $count = $this->figures['findings'] ?? 0;
        echo "  findings: $count" . ($count ? ' (' . count($this->signatures) . ' kinds, saved in ' . $this->out . '/findings)' : '') . "\n";
        foreach ($this->signatures as $signature => $n) {
            echo "    $n x $signature\n";
        }
        echo "[fuzz] seed was $seed\n";
    }

    public function replay(string $file): int
    {
        $saved = unserialize(file_get_contents($file), ['allowed_classes' => false]);
        echo "finding: {$saved['finding']}\n";
        foreach ($saved['inputs'] as $input) {
            echo 'input: ' . var_export($input, true) . "\n";
        }
        $report = $this->runNow($saved['inputs']);
        echo "results: " . json_encode($report['results'], JSON_PRETTY_PRINT | JSON_INVALID_UTF8_SUBSTITUTE) . "\n";
        echo "fault: " . ($report['fault'] ?? 'none') . "\n";
        echo "stderr:\n" . substr($report['stderr'], 0, 5000) . "\n";
        return $report['fault'] === null && array_merge(...array_column($report['results'], 'findings') ?: [[]]) === [] ? 0 : 1;
    }
}

$run = new FuzzRun();
if (($argv[1] ?? '') === 'replay') {
    exit($run->replay($argv[2]));
}
$seed = getenv('FUZZ_SEED') !== false && getenv('FUZZ_SEED') !== '' ? (int) getenv('FUZZ_SEED') : random_int(1, 1 << 30);
exit($run->run((int) (getenv('FUZZ_SECONDS') ?: 300), $seed));
