--TEST--
Fleet: moorlantern-ctl places, lists and removes breakpoints in a breakpoints file too, refusing what the extension refuses and naming why, and keeps the file's mode
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/fleet.inc';

$dir = agent_workdir();
$file = "$dir/breakpoints.json";
file_put_contents($file, json_encode(['sourceRoot' => '/srv/app', 'breakpoints' => []]));
chmod($file, 0640);
foreach ([
    ['set', 'logpoint', 'paid', 'src/Pay.php:17', '--format', 'paid $0', '--expression', '$amount'],
    ['set', 'snapshot', 'big', 'src/Order.php:42', '--condition', '$total > 100', '--hits', '2'],
    ['set', 'snapshot', 'bad', 'src/Order.php:42', '--condition', '$total++'],
    ['set', 'logpoint', 'worse', 'src/Order.php:42', '--format', '$0', '--expression', '$a', '--expression', 'exec("id")'],
    ['set', 'logpoint', 'no-format', 'src/Order.php:42'],
    ['set', 'snapshot', 'no-line', 'src/Order.php'],
    ['set', 'logpoint', 'paid', 'src/Pay.php:18', '--format', 'paid $0 again', '--expression', '$amount'],
    ['list'],
    ['remove', 'paid', 'nothing'],
    ['list'],
] as $arguments) {
    echo '$ ctl ', implode(' ', $arguments), "\n", str_replace($dir, 'DIR', fleet_ctl($file, [], ...$arguments));
}
printf("mode kept: %o\n", fileperms($file) & 0777);
echo 'file: ', json_encode(json_decode(file_get_contents($file), true)['breakpoints'], JSON_UNESCAPED_SLASHES), "\n";
?>
--EXPECT--
$ ctl set logpoint paid src/Pay.php:17 --format paid $0 --expression $amount
set logpoint paid at src/Pay.php:17
$ ctl set snapshot big src/Order.php:42 --condition $total > 100 --hits 2
set snapshot big at src/Order.php:42
$ ctl set snapshot bad src/Order.php:42 --condition $total++
moorlantern-ctl: snapshot "bad" refused: the condition "$total++": Condition contains invalid operations
exit 1
$ ctl set logpoint worse src/Order.php:42 --format $0 --expression $a --expression exec("id")
moorlantern-ctl: logpoint "worse" refused: expression #2 "exec("id")": Condition contains invalid operations
exit 1
$ ctl set logpoint no-format src/Order.php:42
moorlantern-ctl: logpoint "no-format" refused: breakpoint #3 "no-format": "format" is missing; left out
exit 1
$ ctl set snapshot no-line src/Order.php
moorlantern-ctl: set takes snapshot or logpoint, an id and FILE:LINE
usage: moorlantern-ctl CONFIG list
       moorlantern-ctl CONFIG set snapshot ID FILE:LINE [--condition EXPR] [--expression EXPR]... [--hits N] [--max-depth N]
       moorlantern-ctl CONFIG set logpoint ID FILE:LINE --format TEXT [--expression EXPR]... [--condition EXPR] [--level LEVEL]
       moorlantern-ctl CONFIG remove ID...
       moorlantern-ctl CONFIG root FOLDER
       moorlantern-ctl CONFIG status
       moorlantern-ctl CONFIG tail [--count N] [--follow]
CONFIG is the agent's configuration file: with "redis", the breakpoints are in Redis; else it is the breakpoints file.
exit 2
$ ctl set logpoint paid src/Pay.php:18 --format paid $0 again --expression $amount
set logpoint paid at src/Pay.php:18
$ ctl list
snapshot big src/Order.php:42 if $total > 100 hits 2
logpoint paid src/Pay.php:18 "paid $0 again" [$amount]
$ ctl remove paid nothing
removed 1 breakpoint(s)
moorlantern-ctl: no breakpoint "nothing"
exit 1
$ ctl list
snapshot big src/Order.php:42 if $total > 100 hits 2
mode kept: 640
file: [{"type":"snapshot","id":"big","file":"src/Order.php","line":42,"condition":"$total > 100","hits":2}]
