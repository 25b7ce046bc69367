--TEST--
Ending a unit of work hands over what it collected and starts snapshots, counts and budgets again
--DESCRIPTION--
Each unit calls a snapshot and a logpoint three times. Without a callback
both collect: the snapshot once per unit, the logpoint's messages all,
and moorlantern_debugger_end_unit() returns them with the unit's status.
Over the memory budget (max_memory=0 spends it at the first firing) and
over the time budget (the firing's callback outlasts max_time), a unit
fires once and skips the rest; the next one fires again. A snapshot that
fired in one unit fires in the next. A snapshot's calls after it fired
count for nothing, as in a request.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
function run_units(string $case, int $units, array $ini, ?callable $callback = null): void
{
    foreach ($ini as $name => $value) {
        ini_set($name, $value);
    }
    $options = ['snapshotId' => 's', 'expressions' => ['$job']] + ($callback ? ['callback' => $callback] : []);
    moorlantern_debugger_add_snapshot(__FILE__, 1, $options);
    moorlantern_debugger_add_logpoint(__FILE__, 2, 'INFO', 'job $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
    echo "$case:\n";
    for ($job = 1; $job <= $units; $job++) {
        $fired = [];
        for ($call = 0; $call < 3; $call++) {
            $fired[] = (int) moorlantern_debugger_snapshot('s') . (int) moorlantern_debugger_logpoint('l');
        }
        $hits = moorlantern_debugger_request_hits();
        $unit = moorlantern_debugger_end_unit();
        $counts = [];
        foreach ($unit['status'] as $status) {
            $counts[] = "$status[id] hits $status[hits] fired $status[fired] time $status[skippedTime] memory $status[skippedMemory]";
        }
        printf("  unit %d: calls %s, request hits %d, %d snapshots %s, messages %s; %s\n", $job,
            implode(' ', $fired), $hits, count($unit['snapshots']),
            json_encode(array_map(fn($s) => $s['evaluatedExpressions'], $unit['snapshots'])),
            json_encode(array_column($unit['messages'], 'message')), implode('; ', $counts));
    }
    echo "  after: request hits ", moorlantern_debugger_request_hits(), ", listed ",
        count(moorlantern_debugger_list_snapshots()), " snapshots and ", count(moorlantern_debugger_list_logpoints()), " messages\n";
    moorlantern_debugger_end_unit(false);
}

// Short units make 1% of their average a tiny budget: the percentage is
// left out of the way here (see units_counted_as_requests.phpt).
ini_set('moorlantern_debugger.max_time_percentage', '1000000');
run_units('within the budgets', 2, []);
run_units('memory budget spent at the first firing', 2, ['moorlantern_debugger.max_memory' => '0']);
ini_set('moorlantern_debugger.max_memory', '10');
run_units('time budget spent at the first firing', 2, ['moorlantern_debugger.max_time' => '1'],
    function (array $snapshot): void { usleep(3000); });
?>
--EXPECT--
within the budgets:
  unit 1: calls 11 01 01, request hits 6, 1 snapshots [{"$job":1}], messages ["job 1","job 1","job 1"]; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 3 time 0 memory 0
  unit 2: calls 11 01 01, request hits 6, 1 snapshots [{"$job":2}], messages ["job 2","job 2","job 2"]; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 3 time 0 memory 0
  after: request hits 0, listed 0 snapshots and 0 messages
memory budget spent at the first firing:
  unit 1: calls 10 00 00, request hits 6, 1 snapshots [{"$job":1}], messages []; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 0 time 0 memory 3
  unit 2: calls 10 00 00, request hits 6, 1 snapshots [{"$job":2}], messages []; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 0 time 0 memory 3
  after: request hits 0, listed 0 snapshots and 0 messages
time budget spent at the first firing:
  unit 1: calls 10 00 00, request hits 6, 0 snapshots [], messages []; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 0 time 3 memory 0
  unit 2: calls 10 00 00, request hits 6, 0 snapshots [], messages []; s hits 1 fired 1 time 0 memory 0; l hits 3 fired 0 time 3 memory 0
  after: request hits 0, listed 0 snapshots and 0 messages
