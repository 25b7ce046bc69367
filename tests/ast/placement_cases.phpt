--TEST--
Placement of trigger calls in bodies, branches and blocks, at continuation lines, twice at one line, and out of range
--DESCRIPTION--
Logpoints at chosen lines of placement_cases.inc (a namespaced file) report
through a callback, so the output shows where each call runs.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
// Each case runs alone, in a process of its own: a trigger statement placed
// earlier is part of the tree that the next placement walks.
$probe = <<<'PHP'
    <?php
    foreach (json_decode(getenv('CASE'), true) as [$line, $label]) {
        moorlantern_debugger_add_logpoint('placement_cases.inc', $line, 'INFO', $label, ['sourceRoot' => getenv('DIR'),
            'callback' => function (string $level, string $message) {
                echo "[$message]\n";
            }]);
    }
    require getenv('DIR') . '/placement_cases.inc';
    PHP;
$cases = [
    [[1, 'before the first statement']],
    [[5, 'closure declared on this line']],
    [[6, 'in the closure']],
    [[9, 'method declared on this line']],
    [[10, 'in the method']],
    [[14, 'in the loop']],
    [[19, 'in the elseif branch']],
    [[21, 'in the else branch']],
    [[24, 'in the try block']],
    [[27, 'in the catch block']],
    [[32, 'at the empty statement']],
    [[35, 'continuation line']],
    [[1000, 'beyond the end']],
    [[(1 << 32) + 36, 'line 2^32 + 36']],
    [[-1, 'negative line']],
    [[31, 'first at this line'], [31, 'second at this line']],
    [[35, 'continuation line'], [36, 'at the next statement']],
    [[35, 'first at a continuation line'], [35, 'second at a continuation line']],
];
putenv('DIR=' . __DIR__);
foreach ($cases as $case) {
    putenv('CASE=' . json_encode($case));
    $output = explode("\n", trim(run_php($probe, ['moorlantern_debugger.max_time' => 100000])));
    foreach ($case as [$line, $label]) {
        $where = [];
        foreach ($output as $i => $text) {
            if ($text === "[$label]") {
                $next = $i + 1;
                while (isset($output[$next]) && $output[$next][0] === '[') {
                    $next++;
                }
                $where[] = isset($output[$next]) ? 'before "' . trim($output[$next]) . '"' : 'at the end';
            }
        }
        echo $label, ': ', $where ? implode(', ', array_unique($where)) . (count($where) > 1 ? ' (' . count($where) . ' times)' : '') : 'does not run', "\n";
    }
    if (count($case) > 1) {
        echo '  order: ', implode(' ', array_filter($output, fn($text) => $text[0] === '[')), "\n";
    }
}
?>
--EXPECT--
before the first statement: does not run
closure declared on this line: before "loop 0"
in the closure: before "closure body"
method declared on this line: before "loop 0"
in the method: before "method body"
in the loop: before "loop 0", before "loop 1" (2 times)
in the elseif branch: before "elseif"
in the else branch: does not run
in the try block: before "try"
in the catch block: before "catch"
at the empty statement: before "after it"
continuation line: before "sum 3"
beyond the end: before "sum 3"
line 2^32 + 36: before "sum 3"
negative line: before "sum 3"
first at this line: before "before an empty statement"
second at this line: before "before an empty statement"
  order: [first at this line] [second at this line]
continuation line: before "sum 3"
at the next statement: before "sum 3"
  order: [continuation line] [at the next statement]
first at a continuation line: before "sum 3"
second at a continuation line: before "sum 3"
  order: [first at a continuation line] [second at a continuation line]
