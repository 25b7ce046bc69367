--TEST--
Console in Redis mode: its saves are a compare-and-set on the document's version, so that a moorlantern-ctl edit made between its read and its write is kept (the console's change applied again on top), consoles and ctl saving at once all get theirs, and a change beaten at every attempt is given up whole with a clear answer
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../fleet/fleet.inc';
require __DIR__ . '/console.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if ($why = console_redis_client_missing()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../fleet/fleet.inc';
require __DIR__ . '/console.inc';

use Moorlantern\Agent\RedisStore;
use Moorlantern\Console\RedisStorage;

$redis = TestRedis::start();
[$home, $config] = console_redis_home($redis);
$ctl = fn(string ...$arguments): string => str_replace([':' . $redis->port, $home], [':PORT', 'HOME'],
    fleet_ctl($config, [], ...$arguments));
$key = Fleet::PREFIX . 'breakpoints';
$ids = function () use ($redis, $key): string {
    $stored = $redis->hash($key);
    $document = json_decode($stored['document'] ?? '{}', true);
    $ids = array_map(fn($b) => $b['id'], $document['breakpoints'] ?? []);
    sort($ids);
    return 'version ' . ($stored['version'] ?? 'none') . ': ' . implode(' ', $ids);
};
echo $ctl('root', "$home/app");
$storage = RedisStorage::orFile($config);

echo "-- ctl edits between the console's read and its write\n";
$calls = 0;
$written = $storage->updateBreakpoints(function (array $document) use (&$calls, $ctl): array {
    if (++$calls === 1) {
        echo '  meanwhile: ', $ctl('set', 'logpoint', 'from-ctl', 'page.php:3', '--format', 'ctl');
    }
    $document['breakpoints'][] = ['type' => 'logpoint', 'id' => 'from-console', 'file' => 'page.php', 'line' => 3, 'format' => 'c'];
    return $document;
});
echo "the console's change ran $calls times; ", $ids(), "; what it returned is what Redis has: ",
    json_encode($written) === json_encode(json_decode($redis->hash($key)['document'], true)) ? 'yes' : 'no', "\n";

echo "-- a change that throws writes nothing\n";
try {
    $storage->updateBreakpoints(function (array $document): array {
        throw new Moorlantern\Console\InvalidBreakpoint(['line' => 'no such line']);
    });
} catch (Moorlantern\Console\InvalidBreakpoint $e) {
    echo get_class($e), ': ', $e->getMessage(), '; ', $ids(), "\n";
}

echo "-- beaten at every attempt\n";
$calls = 0;
try {
    $storage->updateBreakpoints(function (array $document) use (&$calls, $redis, $key): array {
        $calls++;
        $redis->command('HINCRBY', $key, 'version', '1');
        $document['breakpoints'] = [];
        return $document;
    });
} catch (UnexpectedValueException $e) {
    echo str_replace(":$redis->port", ':PORT', $e->getMessage()), "\n";
}
echo "tried $calls times (", RedisStore::CHANGE_ATTEMPTS, '); nothing of it written: ',
    str_contains($ids(), 'from-console from-ctl') ? 'yes' : 'no', "\n";
$redis->command('HSET', $key, 'document', 'not json');
$c = new ConsoleFixture("$home/var", "$home/app", new Moorlantern\Console\Settings($config,
    "$home/var/agent.console.d/token", [ConsoleFixture::HOST], [], 'moorlantern_console_8099'), $storage);
$c->logIn();
echo 'the console, on a document that is no JSON object: ', console_answer($c->post('/api/breakpoints/remove',
    ['type' => 'logpoint', 'id' => 'from-ctl'])), "\n";
$redis->command('DEL', $key);
echo $ctl('root', "$home/app");

echo "-- two consoles and ctl, all at once\n";
// Each console in a process of its own, each saving its breakpoints one
// after the other a few milliseconds apart, while ctl processes save theirs.
$script = "$home/save.php";
file_put_contents($script, '<?php require ' . var_export(CONSOLE_DIR . '/src/autoload.php', true) . ';' . <<<'PHP'
    [, $config, $name, $count] = $argv;
    $storage = Moorlantern\Console\RedisStorage::orFile($config);
    for ($i = 0; $i < (int) $count; $i++) {
        $storage->updateBreakpoints(function (array $document) use ($name, $i): array {
            $document['breakpoints'][] = ['type' => 'logpoint', 'id' => "$name-$i", 'file' => 'page.php', 'line' => 3, 'format' => 'x'];
            return $document;
        });
        usleep(random_int(1000, 10000)); // a person's saves are further apart
    }
    echo "done\n";
    PHP);
$processes = [];
foreach (['a', 'b'] as $name) {
    $processes[] = proc_open([PHP_BINARY, '-n', ...(extension_loaded('redis') ? ['-d', 'extension_dir=' . ini_get('extension_dir'),
        '-d', 'extension=igbinary', '-d', 'extension=redis'] : []), $script, $config, "console-$name", '15'],
        [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes[$name]);
}
foreach (range(0, 5) as $i) {
    $command = [PHP_BINARY, '-n', AGENT_DIR . '/bin/moorlantern-ctl', $config, 'set', 'logpoint', "ctl-$i", 'page.php:3', '--format', 'x'];
    $processes[] = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes["ctl$i"]);
}
$said = '';
foreach ($pipes as $name => $pair) {
    $said .= stream_get_contents($pair[1]) . stream_get_contents($pair[2]);
}
foreach ($processes as $process) {
    proc_close($process);
}
echo str_replace(":$redis->port", ':PORT', preg_replace('/^set logpoint ctl-\d .*\n/m', '', $said));
$document = json_decode($redis->hash($key)['document'], true);
$found = array_count_values(array_map(fn($b) => preg_replace('/-\d+$/', '', $b['id']), $document['breakpoints']));
ksort($found);
echo 'kept: ', json_encode($found), ', each once: ', count($document['breakpoints']) === count(array_unique(array_column($document['breakpoints'], 'id')))
    ? 'yes' : 'no', ', version ', $redis->hash($key)['version'], ', source root kept: ', $document['sourceRoot'] === "$home/app" ? 'yes' : 'no', "\n";
?>
--EXPECT--
source root HOME/app
-- ctl edits between the console's read and its write
  meanwhile: set logpoint from-ctl at page.php:3 in Redis at 127.0.0.1:PORT
the console's change ran 2 times; version 3: from-console from-ctl; what it returned is what Redis has: yes
-- a change that throws writes nothing
Moorlantern\Console\InvalidBreakpoint: line: no such line; version 3: from-console from-ctl
-- beaten at every attempt
the breakpoints in Redis at 127.0.0.1:PORT changed under each of 10 attempts; nothing was written: try again
tried 10 times (10); nothing of it written: yes
the console, on a document that is no JSON object: 409 {"error":"the document of Redis key shop:breakpoints is not a JSON object: fix it by hand first"}
source root HOME/app
-- two consoles and ctl, all at once
done
done
kept: {"console-a":15,"console-b":15,"ctl":6}, each once: yes, version 37, source root kept: yes
