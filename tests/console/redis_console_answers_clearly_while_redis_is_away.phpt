--TEST--
Console in Redis mode: with Redis paused (answering nothing) or stopped, every API answer is a 503 JSON error naming Redis and why, within its timeouts (at once when refused), with no PHP warning; a save meanwhile writes nothing, and one cut off while it wrote leaves the document whole; Redis back, it answers again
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
$key = Fleet::PREFIX . 'breakpoints';
$redis->command('HSET', $key, 'version', '4', 'document', json_encode(['sourceRoot' => "$home/app", 'breakpoints' => [
    ['type' => 'logpoint', 'id' => 'kept', 'file' => 'page.php', 'line' => 3, 'format' => 'x']]]));
$c = new ConsoleFixture("$home/var", "$home/app", new Moorlantern\Console\Settings($config, "$home/var/agent.console.d/token",
    [ConsoleFixture::HOST], [], 'moorlantern_console_8099'), RedisStorage::orFile($config));
$c->logIn();
$save = ['type' => 'logpoint', 'file' => 'page.php', 'line' => 3, 'format' => 'new'];

/* Each request's answer: its status, its error with Redis's port written PORT, its seconds. */
function answers(ConsoleFixture $c, TestRedis $redis, array $save): array
{
    $found = [];
    foreach ([
        'the page\'s start' => fn() => $c->get('/api/session'),
        'the breakpoints' => fn() => $c->get('/api/breakpoints'),
        'the results' => fn() => $c->get('/api/results'),
        'a record' => fn() => $c->get('/api/result', ['cursor' => '1-0']),
        'a save' => fn() => $c->post('/api/breakpoints/save', $save),
    ] as $what => $request) {
        $started = microtime(true);
        $response = $request();
        $error = json_decode($response->body, true)['error'] ?? $response->body;
        $found[$what] = [$response->status . ' ' . strtok($response->headers['Content-Type'] ?? '', ';') . ' '
            . str_replace(":$redis->port", ':PORT', $error), microtime(true) - $started,
            preg_match('/Warning|Notice|Fatal|Stack trace|#0 /', $response->body)];
    }
    return $found;
}

/* The answers, their errors' common start once, each request's time bounded by $most seconds. */
function show(array $answers, float $least, float $most): void
{
    foreach ($answers as $what => [$answer, $seconds, $warned]) {
        printf("%-18s %s%s%s\n", $what, preg_replace('/cannot be used: .*/', 'cannot be used: WHY', $answer),
            $seconds >= $least && $seconds <= $most ? '' : sprintf(' (after %.2f s)', $seconds), $warned ? ' (with a warning)' : '');
    }
}

echo "-- up\n";
echo 'the breakpoints: ', $c->get('/api/breakpoints')->status, "\n";

echo "-- paused: each answer after the read timeout (", RedisStore::TIMEOUT_SECONDS, " s)\n";
$redis->pause();
$paused = answers($c, $redis, $save);
show($paused, RedisStore::TIMEOUT_SECONDS - 0.1, RedisStore::TIMEOUT_SECONDS + 1.5);
echo 'the reason: ', preg_match('/cannot be used: .*(timed out|read error|socket error|Connection|Error while reading)/i', $paused['the breakpoints'][0])
    ? 'no reply in time' : $paused['the breakpoints'][0], "\n";
$redis->resume();
usleep(200000);
echo 'the save meanwhile wrote nothing: ', $redis->hash($key)['version'] === '4' ? 'yes' : 'no, version ' . $redis->hash($key)['version'], "\n";

echo "-- stopped: each answer at once\n";
$redis->stop();
$stopped = answers($c, $redis, $save);
show($stopped, 0, 0.5);
echo 'the reason: ', preg_match('/refused/i', $stopped['the breakpoints'][0]) ? 'the connection was refused' : $stopped['the breakpoints'][0], "\n";

echo "-- back\n";
$redis->restart();
$redis->command('HSET', $key, 'version', '4', 'document', json_encode(['sourceRoot' => "$home/app", 'breakpoints' => [
    ['type' => 'logpoint', 'id' => 'kept', 'file' => 'page.php', 'line' => 3, 'format' => 'x']]]));
echo 'the breakpoints: ', $c->get('/api/breakpoints')->status, "\n";

echo "-- Redis stops answering while the change is written\n";
$storage = RedisStorage::orFile($config);
try {
    $storage->updateBreakpoints(function (array $document) use ($redis): array {
        $redis->pause();
        $document['breakpoints'][] = ['type' => 'logpoint', 'id' => 'cut', 'file' => 'page.php', 'line' => 3, 'format' => 'y'];
        return $document;
    });
} catch (Moorlantern\Console\StorageUnavailable $e) {
    echo preg_replace('/cannot be used: .*?;/', 'cannot be used: WHY;', str_replace(":$redis->port", ':PORT', $e->getMessage())), "\n";
}
$redis->resume();
usleep(300000);
$stored = $redis->hash($key);
$ids = array_column(json_decode($stored['document'], true)['breakpoints'], 'id');
echo 'the document is whole: ', match (true) {
    // Redis may run the script it had taken before it stopped answering.
    $stored['version'] === '4' && $ids === ['kept'], $stored['version'] === '5' && $ids === ['kept', 'cut'] => 'yes',
    default => "no: version $stored[version], " . json_encode($ids),
}, "\n";

?>
--EXPECT--
-- up
the breakpoints: 200
-- paused: each answer after the read timeout (2 s)
the page's start   503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the breakpoints    503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the results        503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
a record           503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
a save             503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the reason: no reply in time
the save meanwhile wrote nothing: yes
-- stopped: each answer at once
the page's start   503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the breakpoints    503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the results        503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
a record           503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
a save             503 application/json Redis at 127.0.0.1:PORT cannot be used: WHY
the reason: the connection was refused
-- back
the breakpoints: 200
-- Redis stops answering while the change is written
Redis at 127.0.0.1:PORT cannot be used: WHY; the change was sent, and is in Redis whole if it ran, else not at all: look before making it again
the document is whole: yes
