--TEST--
Agent: a CLI worker that calls unitDone() after each of 20,000 jobs gets every job's logpoint message and the conditional snapshot of each matching job up to its hits, results in the sink while it runs, an edit of the breakpoints file applied within a second, status counts of all units and flat memory
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/worker.inc';
use Moorlantern\Agent\StatusFolder;

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
$sink = "$dir/breakpoints.results.jsonl";
$breakpoints = fn(string $format, string $condition) => [
    ['type' => 'logpoint', 'id' => 'every', 'file' => 'jobs.php', 'line' => 5, 'format' => "$format \$0",
     'expressions' => ['$job']],
    ['type' => 'snapshot', 'id' => 'some', 'file' => 'jobs.php', 'line' => 6, 'condition' => $condition,
     'expressions' => ['$job'], 'hits' => 5],
];
worker_breakpoints($config, $breakpoints('job', '$job % 1000 == 999'));
touch($config, time() - 10);

echo run_worker($config, '
use Moorlantern\Agent\Agent;
$rss = ' . WORKER_RSS . ';
$job = 0;
$run = function (int $until) use (&$job): void {
    for (; $job < $until; $job++) {
        handle_job($job);
        Agent::unitDone();
    }
};
$run(3000);
$logs = 0;
foreach (new SplFileObject($sink) as $line) {
    $logs += str_contains($line, "\"type\":\"log\"");
}
echo "messages in the sink while the worker runs: ", $logs >= 2000 ? "2000 or more" : $logs, "\n";
$warm = $rss();
$run(8000);
file_put_contents($config, $edited);
[$edit, $editedAt] = [microtime(true), $job];
while (microtime(true) < $edit + 1.1) {
    $run($job + 100);
}
$appliedBy = $job;
$run(max($job + 6000, 20000));
$started = $_SERVER["REQUEST_TIME_FLOAT"];
$grown = $rss() - $warm;
echo "resident memory from job 3000 to job $job: ", $grown < 1024 ? "grew less than 1 MiB" : "grew $grown KiB", "\n";
file_put_contents("$config.run", json_encode([$editedAt, $appliedBy, $job, microtime(true) - $started]));
', ['edited' => json_encode(['sourceRoot' => dirname(WORKER_JOBS),
    'breakpoints' => $breakpoints('edited', '$job % 1000 == 500')])]);

[$editedAt, $appliedBy, $jobs, $seconds] = json_decode(file_get_contents("$config.run"));
// Each job's messages, by the first letter of their word; each request id's job.
$messages = array_fill(0, $jobs, '');
$snapshots = $jobOfId = [];
$shared = true;
foreach (new SplFileObject($sink) as $line) {
    if ($line === '') {
        continue;
    }
    $record = json_decode($line, true);
    if ($record['type'] === 'log') {
        [$word, $job] = explode(' ', $record['message']);
        $messages[(int) $job] .= $word[0];
    } else {
        $job = $record['snapshot']['expressions']['$job'];
        $snapshots[$job < $editedAt ? 'before' : 'after'][] = $job;
    }
    $shared = $shared && ($jobOfId[$record['requestId']] ??= (int) $job) === (int) $job;
}
echo "jobs with one message each: ", count(array_filter($messages, fn($words) => strlen($words) === 1)) === $jobs
    ? 'all' : 'not all', "\n";
$wrong = array_filter($messages, fn($words, $job) => $job < $editedAt && $words !== 'j'
    || $job >= $appliedBy && $words !== 'e', ARRAY_FILTER_USE_BOTH);
echo "messages as the file said when they fired: ", $wrong ? count($wrong) . ' not, the first of job ' . array_key_first($wrong)
    : 'yes', "\n";
echo "snapshots before the edit: ", implode(' ', $snapshots['before'] ?? []), "\n";
$after = $snapshots['after'] ?? [-1];
echo "snapshots after the edit: ", count($after), ', each of a job % 1000 == 500: ',
    json_encode(array_filter($after, fn($job) => $job % 1000 !== 500) === []),
    ', the first within a second of the edit: ', json_encode($after[0] < $appliedBy + 1000), "\n";
echo "records of a job share its request id, and no other job's: ", json_encode($shared && count($jobOfId) === $jobs), "\n";

$counts = [];
foreach ((new StatusFolder("$dir/breakpoints.status.d"))->read() as $key => $entry) {
    $counts[explode(' ', $key)[0]][] = $entry['n'][1];
}
echo "fired, as the status counts them over both versions: logpoint ",
    array_sum($counts['logpoint:every']) === $jobs ? 'once a job' : array_sum($counts['logpoint:every']),
    ", snapshot ", array_sum($counts['snapshot:some']), "\n";
$lines = count(file(glob("$dir/breakpoints.status.d/*.jsonl")[0]));
echo "status lines: ", $lines <= ceil($seconds) + 2 ? 'at most one a second' : "$lines in $seconds s", "\n";
?>
--EXPECTF--
messages in the sink while the worker runs: 2000 or more
resident memory from job 3000 to job %d: grew less than 1 MiB
jobs with one message each: all
messages as the file said when they fired: yes
snapshots before the edit: 999 1999 2999 3999 4999
snapshots after the edit: 5, each of a job % 1000 == 500: true, the first within a second of the edit: true
records of a job share its request id, and no other job's: true
fired, as the status counts them over both versions: logpoint once a job, snapshot 10
status lines: at most one a second
