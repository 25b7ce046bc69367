--TEST--
Thousands of units of work, registering their breakpoints again each time, leave memory as it was
--DESCRIPTION--
Each unit registers a snapshot and a logpoint again (replacing the records
of the unit before), lets both fire with a local of 10 KB, and ends. What
the units collect and the records they replace are released at each end:
memory in use after 200 units and after 3,000 is the same, bytes apart at
most. A time-based flush is set throughout and never due.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time_percentage=1000000
--FILE--
<?php
moorlantern_debugger_set_flush(fn() => null, 3600.0);
$usage = [];
for ($job = 1; $job <= 3000; $job++) {
    $payload = str_repeat((string) ($job % 10), 10240);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 's', 'expressions' => ['strlen($payload)']]);
    moorlantern_debugger_add_logpoint(__FILE__, 2, 'INFO', 'job $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
    $fired = moorlantern_debugger_snapshot('s') && moorlantern_debugger_logpoint('l');
    $unit = moorlantern_debugger_end_unit();
    if (!$fired || count($unit['snapshots']) !== 1 || $unit['messages'][0]['message'] !== "job $job") {
        echo "unit $job: ", json_encode($unit), "\n";
        break;
    }
    unset($unit, $payload);
    if ($job === 200 || $job === 3000) {
        $usage[$job] = memory_get_usage();
    }
}
$growth = $usage[3000] - $usage[200];
echo "growth from unit 200 to 3000: ", abs($growth) <= 512 ? 'none' : "$growth bytes", "\n";
?>
--EXPECT--
growth from unit 200 to 3000: none
