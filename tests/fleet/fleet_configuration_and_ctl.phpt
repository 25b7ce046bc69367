--TEST--
Fleet: the "redis" object of the configuration file is checked, each wrong option named; moorlantern-ctl places, lists and removes breakpoints in a breakpoints file too, refusing what the extension refuses and naming why
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/fleet.inc';

use Moorlantern\Agent\ConfigError;
use Moorlantern\Agent\RedisOptions;

foreach ([
    'not an object' => [1],
    'unknown option' => ['host' => 'h', 'pasword' => 'x'],
    'port' => ['port' => '6379'],
    'timeout' => ['readTimeout' => 0],
    'password' => ['password' => ['only-a-user']],
    'tls' => ['tls' => true],
    'client' => ['client' => 'phpredis'],
    'no Predis' => ['client' => 'predis', 'predis' => '/nonexistent'],
] as $case => $redis) {
    try {
        RedisOptions::fromArray('/etc/app/agent.json', $redis);
        echo "$case: accepted\n";
    } catch (ConfigError $e) {
        echo "$case: {$e->getMessage()}\n";
    }
}
$options = RedisOptions::fromArray('/etc/app/agent.json', ['host' => '10.0.0.5', 'password' => ['app', 'pa55-word'],
    'client' => 'predis', 'predis' => TestRedis::PREDIS, 'connectTimeout' => 20]);
echo 'defaults: ', json_encode(array_intersect_key($options->toArray(),
    array_flip(['port', 'prefix', 'connectTimeout', 'readTimeout', 'resultsMaxLength']))), "\n";
echo 'redacted: ', $options->redact('AUTH app pa55-word failed'), ', ', $options->where(), "\n";

// moorlantern-ctl on a breakpoints file.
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
not an object: /etc/app/agent.json: "redis" must be an object
unknown option: /etc/app/agent.json: "redis": unknown option "pasword"; known are host, port, socket, password, tls, database, prefix, connectTimeout, readTimeout, resultsMaxLength, client, predis
port: /etc/app/agent.json: "redis": "port" must be an integer of at least 1
timeout: /etc/app/agent.json: "redis": "readTimeout" must be an integer of at least 1
password: /etc/app/agent.json: "redis": "password" must be a string, or a list of a user and a password
tls: /etc/app/agent.json: "redis": "tls" must be an object of ssl context options
client: /etc/app/agent.json: "redis": "client" must be "redis" or "predis"
no Predis: /etc/app/agent.json: "redis": neither the redis extension nor Predis (/nonexistent/Client.php) is there
defaults: {"port":6379,"prefix":"moorlantern:","connectTimeout":0.02,"readTimeout":0.05,"resultsMaxLength":10000}
redacted: AUTH app [redacted] failed, Redis at 10.0.0.5:6379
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
