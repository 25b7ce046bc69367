--TEST--
The time budget's average counts units of work, not the one long request
--DESCRIPTION--
In a fresh process no request has finished: the budget is max_time (10 ms)
and a unit's 200 firings all fit. After three units of about a millisecond
each, 1% of their average is about 10 µs, which a few firings spend: the
rest of the unit's calls are skipped for time. The next unit fires again
at its first call.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=10
moorlantern_debugger.max_time_percentage=1
--SKIPIF--
<?php
if (getenv('USE_ZEND_ALLOC') === '0') die('skip measures times, which valgrind stretches');
?>
--FILE--
<?php
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'job $0', ['snapshotId' => 'l', 'expressions' => ['$job']]);
function unit(int $job, int $calls): array
{
    usleep(1000);
    for ($i = 0; $i < $calls; $i++) {
        moorlantern_debugger_logpoint('l');
    }
    return moorlantern_debugger_end_unit()['status'][0];
}
$first = unit(1, 200);
echo "first unit: fired ", $first['fired'], ", skipped for time ", $first['skippedTime'], "\n";
unit(2, 1);
unit(3, 1);
$later = unit(4, 200);
echo "after short units: fired some ", ($later['fired'] > 0 && $later['fired'] < 200) ? 'yes' : "no ($later[fired])",
    ", the rest skipped for time ", $later['fired'] + $later['skippedTime'] === 200 ? 'yes' : 'no', "\n";
$next = unit(5, 1);
echo "next unit's first call: fired ", $next['fired'], "\n";
?>
--EXPECT--
first unit: fired 200, skipped for time 0
after short units: fired some yes, the rest skipped for time yes
next unit's first call: fired 1
