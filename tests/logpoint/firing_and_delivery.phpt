--TEST--
Logpoint firing: every hit gives a message, listed in order or handed to the callback
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
moorlantern_debugger_add_logpoint('/app/f.php', 7, 'INFO', 'hit $0', ['snapshotId' => 'loop', 'sourceRoot' => '/src',
    'expressions' => ['$i'], 'condition' => '$i !== 2']);
$before = time();
for ($i = 0; $i < 4; $i++) {
    $fired[] = moorlantern_debugger_logpoint('loop');
}
$after = time();
echo "fired: ", json_encode($fired), "\n";
$first = moorlantern_debugger_list_logpoints();
foreach ($first as $message) {
    $stamp = $message['timestamp'];
    $message['timestamp'] = is_int($stamp) && $stamp >= $before && $stamp <= $after ? 'integer, now' : $stamp;
    echo json_encode($message), "\n";
}
echo "keys: ", implode(',', array_keys($first[0])), "\n";
moorlantern_debugger_logpoint('loop');
echo "listing again: ", implode(', ', array_column(moorlantern_debugger_list_logpoints(), 'message')), "\n";

moorlantern_debugger_add_logpoint(__FILE__, 1, 'DEBUG', 'to the callback $0', ['snapshotId' => 'cb', 'expressions' => ['40 + 2'],
    'callback' => function (...$arguments) {
        // The time of the firing, with its microseconds: the callback runs within it.
        $stamp = $arguments[2]['timestamp'];
        echo "callback: ", json_encode([$arguments[0], $arguments[1], array_keys($arguments[2]), $arguments[2]['line'], basename($arguments[2]['filename'])]),
            is_float($stamp) && $stamp <= microtime(true) && $stamp > microtime(true) - 5 ? ", stamped now" : ", stamped $stamp", "\n";
        return 'ignored';
    }]);
var_dump(moorlantern_debugger_logpoint('cb'));
moorlantern_debugger_add_logpoint(__FILE__, 1, 'ERROR', 'throws', ['snapshotId' => 'throws', 'callback' => function () {
    throw new LogicException('from the callback');
}]);
var_dump(moorlantern_debugger_logpoint('throws'));
moorlantern_debugger_add_logpoint(__FILE__, 1, 'ERROR', 'not callable', ['snapshotId' => 'bad', 'callback' => 'no_such_function']);
var_dump(moorlantern_debugger_logpoint('bad'));
var_dump(moorlantern_debugger_logpoint('bad'));
echo "listed: ", count(moorlantern_debugger_list_logpoints()), " messages\n";
echo "nothing pending\n";
?>
--EXPECTF--
fired: [true,true,false,true]
{"filename":"\/src\/\/app\/f.php","line":7,"message":"hit 0","timestamp":"integer, now","level":"INFO"}
{"filename":"\/src\/\/app\/f.php","line":7,"message":"hit 1","timestamp":"integer, now","level":"INFO"}
{"filename":"\/src\/\/app\/f.php","line":7,"message":"hit 3","timestamp":"integer, now","level":"INFO"}
keys: filename,line,message,timestamp,level
listing again: hit 0, hit 1, hit 3, hit 4
callback: ["DEBUG","to the callback 42",["filename","line","timestamp","id"],1,"firing_and_delivery.php"], stamped now
bool(true)

Warning: moorlantern_debugger_logpoint(): Error running logpoint callback. in %s on line %d
bool(true)

Warning: moorlantern_debugger_logpoint(): Error running logpoint callback. in %s on line %d
bool(true)

Warning: moorlantern_debugger_logpoint(): Error running logpoint callback. in %s on line %d
bool(true)
listed: 4 messages
nothing pending
