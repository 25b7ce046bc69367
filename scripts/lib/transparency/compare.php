<?php
// Compares the results of a pass of the transparency run with its baseline
// (scripts/transparency.sh), from the result lists that run-tests.php -W
// writes ("RESULT<tab>test", tests relative to the source).
//
//   compare.php differing BASE.tsv PASS.tsv EXPECTED
//     prints the tests whose results differ and that EXPECTED does not list:
//     the ones to run again
//   compare.php judge BASE.tsv PASS.tsv EXPECTED RERUN-BASE.tsv RERUN-PASS.tsv
//               RERUN-BASE.log RERUN-OUTPUTS.log RERUN-PASS-FILES TREE OUT
//               ENGINE CACHE PASS BASE-TIMES PASS-TIMES
//     judges each differing test: excepted (listed in EXPECTED), flaky (its
//     baseline result changed on the second run: not counted) or differing;
//     writes OUT/differing.txt and, per differing test, OUT/tests/TEST/ with
//     both outputs of the second runs and run-tests' diffs; prints the
//     pass's row of the summary; exits 1 when a test differs. The outputs:
//     the baseline's shown in RERUN-BASE.log, the pass's as the .out file
//     that run-tests kept in RERUN-PASS-FILES or, for a test that passed,
//     shown in RERUN-OUTPUTS.log (the logs name the tests under TREE). The
//     times are "wall user system" seconds.

function results(string $path): array
{
    $results = [];
    foreach (file($path, FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) ?: [] as $line) {
        [$result, $test] = explode("\t", $line, 2) + [1 => ''];
        $results[$test] = $result;
    }
    return $results;
}

/** The listed tests and their reasons: "path  reason", # comments. */
function expected_differences(string $path): array
{
    $expected = [];
    foreach (file($path, FILE_IGNORE_NEW_LINES) ?: [] as $line) {
        $line = trim($line);
        if ($line === '' || $line[0] === '#') {
            continue;
        }
        $parts = preg_split('/\s+/', $line, 2);
        $expected[$parts[0]] = $parts[1] ?? '';
    }
    return $expected;
}

/** The tests whose results differ, with both results. */
function differing(array $base, array $pass): array
{
    $differing = [];
    foreach ($base + $pass as $test => $unused) {
        $a = $base[$test] ?? 'MISSING';
        $b = $pass[$test] ?? 'MISSING';
        if ($a !== $b) {
            $differing[$test] = [$a, $b];
        }
    }
    ksort($differing);
    return $differing;
}

/**
 * The output of each test in a run-tests log written with --show-out: the
 * block printed before the test's result line, keyed by the test's path
 * relative to TREE.
 */
function outputs(string $log, string $tree): array
{
    $text = is_file($log) ? file_get_contents($log) : '';
    $outputs = [];
    $pattern = '/(?:\n========OUT========\n(.*?)\n========DONE========\n)?'
        . '^([A-Z&]+) [^\n]*\[([^\[\]\n]+\.phpt)\][^\n]*$/ms';
    if (preg_match_all($pattern, $text, $matches, PREG_SET_ORDER)) {
        foreach ($matches as $m) {
            $test = str_starts_with($m[3], $tree) ? substr($m[3], strlen($tree)) : $m[3];
            $outputs[$test] = $m[1] !== '' ? $m[1] . "\n" : "(no output: $m[0])\n";
        }
    }
    return $outputs;
}

function copy_tree(string $from, string $to): void
{
    if (!is_dir($from)) {
        return;
    }
    $files = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($from, FilesystemIterator::SKIP_DOTS));
    foreach ($files as $file) {
        $target = $to . substr($file->getPathname(), strlen($from));
        @mkdir(dirname($target), 0777, true);
        copy($file->getPathname(), $target);
    }
}

/** What run-tests kept of TEST in a run's files folder (.diff, .out, .exp). */
function kept_files(string $files, string $test, string $to, string $label): void
{
    $stem = substr($test, 0, -strlen('.phpt'));
    foreach (['diff', 'out', 'exp', 'log'] as $kind) {
        $kept = "$files/$stem.$kind";
        if (is_file($kept)) {
            @mkdir($to, 0777, true);
            copy($kept, "$to/$label.run-tests.$kind");
        }
    }
}

$command = $argv[1] ?? '';
if ($command === 'differing') {
    $expected = expected_differences($argv[4]);
    foreach (differing(results($argv[2]), results($argv[3])) as $test => $unused) {
        if (!isset($expected[$test])) {
            echo $test, "\n";
        }
    }
    exit(0);
}
if ($command !== 'judge' || $argc !== 17) {
    fwrite(STDERR, "usage: see the comment at the top of this file\n");
    exit(2);
}
[, , $base_file, $pass_file, $expected_file, $rerun_base_file, $rerun_pass_file, $rerun_base_log,
 $rerun_outputs_log, $rerun_pass_files, $tree, $out, $engine, $cache, $pass, $base_times, $pass_times] = $argv;
$tree = rtrim($tree, '/') . '/';

$base = results($base_file);
$passed = results($pass_file);
$expected = expected_differences($expected_file);
$rerun_base = results($rerun_base_file);
$rerun_pass = results($rerun_pass_file);
$base_outputs = outputs($rerun_base_log, $tree);
$pass_outputs = outputs($rerun_outputs_log, $tree);
$runs = dirname($base_file);

$excepted = $flaky = $counted = [];
foreach (differing($base, $passed) as $test => [$a, $b]) {
    if (isset($expected[$test])) {
        $excepted[] = "$a -> $b  $test  ({$expected[$test]})";
        continue;
    }
    $a2 = $rerun_base[$test] ?? 'MISSING';
    $b2 = $rerun_pass[$test] ?? 'MISSING';
    if ($a2 !== $a) {
        $flaky[] = "$a -> $b  $test  (baseline $a, then $a2; the pass $b, then $b2)";
        continue;
    }
    $note = $b2 === $a ? "; the second run of the pass: $b2, as the baseline" : '';
    $counted[] = "$a -> $b  $test$note";
    $dir = "$out/tests/$test";
    @mkdir($dir, 0777, true);
    file_put_contents("$dir/baseline.out", $base_outputs[$test] ?? "(no output in $rerun_base_log)\n");
    $kept = "$rerun_pass_files/" . substr($test, 0, -strlen('.phpt')) . '.out';
    if (isset($pass_outputs[$test])) {
        file_put_contents("$dir/$pass.out", $pass_outputs[$test]);
    } elseif (is_file($kept)) {
        copy($kept, "$dir/$pass.out");
    } else {
        file_put_contents("$dir/$pass.out", "(no output kept: $b2 in the second run)\n");
    }
    kept_files("$runs/$engine-$cache-baseline.files", $test, $dir, 'baseline');
    kept_files("$runs/$engine-$cache-$pass.files", $test, $dir, $pass);
}

$report = "# $engine, cache $cache, pass $pass against its baseline: result in the baseline -> with breakpoints\n";
$report .= "\n## differing (" . count($counted) . ")\n" . implode("\n", $counted) . "\n";
$report .= "\n## excepted (" . count($excepted) . "), listed in expected-differences.txt\n" . implode("\n", $excepted) . "\n";
$report .= "\n## flaky on their own (" . count($flaky) . "), not counted\n" . implode("\n", $flaky) . "\n";
file_put_contents("$out/differing.txt", $report);

$run = count(array_filter($passed, fn (string $r): bool => $r !== 'SKIPPED'));
$base_times = explode(' ', trim($base_times)) + [0, 0, 0];
$pass_times = explode(' ', trim($pass_times)) + [0, 0, 0];
printf("%-4s %-4s %-9s %6d %6d %6d %8d %6d %7d %7d %7d %7d\n", $engine, $cache, $pass, count($passed), $run,
       count($counted), count($excepted), count($flaky), $base_times[0], $pass_times[0],
       (int) $base_times[1] + (int) $base_times[2], (int) $pass_times[1] + (int) $pass_times[2]);
exit($counted === [] ? 0 : 1);
