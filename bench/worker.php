<?php
/*
 * The worker of bench/worker.sh: JOBS jobs, Agent::unitDone() after each
 * when UNITS is 1. Prints the jobs, the messages and snapshots in SINK
 * after the last job, VmRSS (KiB) after the agent started and after the
 * last job, and the seconds the jobs took.
 */
[, $jobs, $units, $sink] = $argv;
require dirname($sink) . '/jobs.php';
$rss = fn(): int => (int) preg_replace('/.*VmRSS:\s+(\d+).*/s', '$1', file_get_contents('/proc/self/status'));
$count = function (string $type) use ($sink): int {
    $count = 0;
    foreach (is_file($sink) ? new SplFileObject($sink) : [] as $line) {
        $count += str_contains($line, "\"type\":\"$type\"");
    }
    return $count;
};
$start = $rss();
$started = microtime(true);
for ($job = 0; $job < (int) $jobs; $job++) {
    handle_job($job);
    if ($units === '1') {
        \Moorlantern\Agent\Agent::unitDone();
    }
}
$seconds = microtime(true) - $started;
$end = $rss();
printf("%d %d %d %d %d %.1f\n", $job, $count('log'), $count('snapshot'), $start, $end, $seconds);
