--TEST--
The time-based flush is called by the first trigger call once due, whatever that call becomes
--DESCRIPTION--
A flush becomes due a set time after the first firing since the last
flush, and the first trigger call from then on calls it: one that fires
(at the firing's end), one over the time budget, one whose condition is
false, one of a snapshot that fired already. Nothing fired, nothing is
due; null removes the flush, and ending a unit of work cancels a pending
one. Inside the flush breakpoints do nothing; a flush that throws gives
one warning and the exception goes.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time_percentage=1000000
--FILE--
<?php
$flushes = 0;
function flushed(): void
{
    global $flushes;
    $flushes++;
}
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'fired', ['snapshotId' => 'log']);
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'never', ['snapshotId' => 'false', 'condition' => '1 > 2']);
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'snap']);

function case_of(string $name, float $seconds, callable $steps): void
{
    global $flushes;
    $flushes = 0;
    moorlantern_debugger_set_flush('flushed', $seconds);
    $steps();
    echo str_pad("$name:", 40), " $flushes\n";
    moorlantern_debugger_end_unit();
    ini_restore('moorlantern_debugger.max_time');
}

case_of('nothing fired', 0.0, function () {
    moorlantern_debugger_logpoint('false');
    moorlantern_debugger_logpoint('false');
});
case_of('each firing, when due at once', 0.0, function () {
    moorlantern_debugger_logpoint('log');
    moorlantern_debugger_logpoint('log');
});
case_of('not before it is due', 0.5, function () {
    moorlantern_debugger_logpoint('log');
    moorlantern_debugger_logpoint('log');
});
case_of('due, a call over the time budget', 0.05, function () {
    moorlantern_debugger_logpoint('log');
    usleep(60000);
    ini_set('moorlantern_debugger.max_time', '0');
    moorlantern_debugger_logpoint('log');
    moorlantern_debugger_logpoint('log');
});
case_of('due, a call with a false condition', 0.05, function () {
    moorlantern_debugger_logpoint('log');
    usleep(60000);
    moorlantern_debugger_logpoint('false');
});
case_of('due, a snapshot that fired', 0.05, function () {
    moorlantern_debugger_snapshot('snap');
    usleep(60000);
    moorlantern_debugger_snapshot('snap');
});
case_of('removed', 0.0, function () {
    moorlantern_debugger_set_flush(null);
    moorlantern_debugger_logpoint('log');
});
case_of('cancelled by the end of a unit', 0.05, function () {
    moorlantern_debugger_logpoint('log');
    usleep(60000);
    moorlantern_debugger_end_unit();
    moorlantern_debugger_logpoint('false');
});

moorlantern_debugger_set_flush(function () {
    echo "flush: the logpoint inside ", moorlantern_debugger_logpoint('log') ? 'fired' : 'did nothing', "\n";
    throw new RuntimeException('from the flush');
}, 0.0);
moorlantern_debugger_logpoint('log');
echo "after a throwing flush: ", json_encode(array_column(moorlantern_debugger_breakpoint_status(), 'skippedFiring', 'id')), "\n";
try {
    moorlantern_debugger_set_flush(null, -1.0);
} catch (ValueError $e) {
    echo $e->getMessage(), "\n";
}
?>
--EXPECTF--
nothing fired:                           0
each firing, when due at once:           2
not before it is due:                    0
due, a call over the time budget:        1
due, a call with a false condition:      1
due, a snapshot that fired:              1
removed:                                 0
cancelled by the end of a unit:          0
flush: the logpoint inside did nothing

Warning: moorlantern_debugger_logpoint(): Error running flush callback. in %s on line %d
after a throwing flush: {"snap":0,"log":1,"false":0}
moorlantern_debugger_set_flush(): Argument #2 ($seconds) must be a finite number of seconds, 0 or more
