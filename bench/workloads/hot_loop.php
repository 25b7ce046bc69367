<?php
// A hot loop whose middle line carries a breakpoint call. MODE picks what
// that line does; the breakpoints are registered the way an agent would.
$mode = getenv('MODE') ?: 'floor';
$passes = (int) (getenv('PASSES') ?: 20000);
$messages = [];
$a = 'alpha';
$b = 42;

if ($mode === 'logpoint') {
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'a=$0 b=$1', ['snapshotId' => 'lp', 'sourceRoot' => '',
        'expressions' => ['$a', '$b']]);
}
if ($mode === 'false_condition') {
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'never', ['snapshotId' => 'lp', 'sourceRoot' => '',
        'condition' => '$b > 100 && strlen($a) > 3']);
}
if ($mode === 'over_budget') {
    ini_set('moorlantern_debugger.max_time', '0');
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'x', ['snapshotId' => 'spend', 'sourceRoot' => '']);
    moorlantern_debugger_logpoint('spend');
}

switch ($mode) {
    case 'floor':            // the cheapest real internal call with one string argument
        // is_countable() is neither compiled to an opcode nor called without
        // a frame, on 8.2 and 8.4; given a variable, no optimizer folds it.
        for ($i = 0; $i < $passes; $i++) {
            is_countable($a);
        }
        break;
    case 'floor_no_argument': // the cheapest real internal call found
        for ($i = 0; $i < $passes; $i++) {
            mt_getrandmax();
        }
        break;
    case 'inactive':         // an id that is not registered
    case 'over_budget':
        for ($i = 0; $i < $passes; $i++) {
            moorlantern_debugger_logpoint('inactive');
        }
        break;
    case 'logpoint':         // registered as a message or as a false condition above
    case 'false_condition':
        for ($i = 0; $i < $passes; $i++) {
            moorlantern_debugger_logpoint('lp');
        }
        break;
    case 'by_hand_message':
        for ($i = 0; $i < $passes; $i++) {
            $messages[] = sprintf('a=%s b=%s', $a, $b);
        }
        break;
    case 'by_hand_condition':
        for ($i = 0; $i < $passes; $i++) {
            is_countable($a);
            if ($b > 100 && strlen($a) > 3) {
                $messages[] = 'never';
            }
        }
        break;
}
echo count($messages) + count(function_exists('moorlantern_debugger_list_logpoints') ? moorlantern_debugger_list_logpoints() : []), "\n";
