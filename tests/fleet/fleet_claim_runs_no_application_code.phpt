--TEST--
Fleet: a snapshot that claims its capture in Redis while it fires runs none of the application's code (autoloader, error handler, stream wrappers of tcp, tls and unix) and leaves error_get_last() as it was, with Redis up, with Redis refusing the claim (full) and with Redis refusing connections, through each client
--EXTENSIONS--
moorlantern_debugger
opcache
--SKIPIF--
<?php
require __DIR__ . '/fleet.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/fleet.inc';

// The application, once its request has started: an autoloader, an error
// handler and stream wrappers that write down every call, then the line.
$page = <<<'PHP'
    <?php
    $startLast = error_get_last();
    $calls = [];
    spl_autoload_register(function (string $class) use (&$calls) { $calls[] = "autoload $class"; });
    set_error_handler(function (int $level, string $message) use (&$calls) { $calls[] = "error $message"; return true; });
    final class Wrapper { public $context; public function __call($name, $arguments) { $GLOBALS['calls'][] = "wrapper $name"; return false; } }
    foreach (['tcp', 'tls', 'unix'] as $scheme) { stream_wrapper_register($scheme, Wrapper::class); }
    @trigger_error('the application\'s own', E_USER_NOTICE);
    $calls = [];
    $last = error_get_last();
    $order = ['total' => 100];
    echo json_encode(['calls' => $calls, 'last' => error_get_last() === $last, 'startLast' => $startLast]);
    PHP;

fleet_each_client(function (string $client) use ($page): void {
    // With a password, as Redis is run: messages are redacted of it.
    $redis = TestRedis::start(['requirepass' => 'claim-pass-3a1f']);
    $redis->password = 'claim-pass-3a1f';
    // With the opcode cache, which compiles the agent's client without the
    // error handler of the moment.
    $fleet = Fleet::start($redis, $client, 1, ['password' => 'claim-pass-3a1f'], 1, ['opcache.enable' => 1]);
    $docroot = $fleet->servers[0]->docroot;
    file_put_contents("$docroot/app.php", $page);
    $redis->command('HSET', Fleet::PREFIX . 'breakpoints', 'version', '1', 'document', json_encode(['breakpoints' => [
        ['type' => 'snapshot', 'id' => 'total', 'file' => "$docroot/app.php", 'line' => 11, 'hits' => 3],
        // Placed past moorlantern-ctl, which would have refused it.
        ['type' => 'logpoint', 'id' => 'bad', 'file' => "$docroot/app.php", 'line' => 11, 'format' => 'x',
         'condition' => '$order = []']]]));
    // One after the other: a thread of Apache's that comes while another makes the host's first copy of
    // the breakpoints may start without them.
    $bodies = array_column([...$fleet->getAll(['0:/app.php']), ...$fleet->getAll(['0:/app.php'])], 0);
    echo 'Redis up: ', implode(' ', array_unique($bodies)), "\n";
    echo 'captured: ', count($redis->results(Fleet::PREFIX)), "\n";
    echo preg_replace('/^\S+ /m', '', $fleet->statusLogs());
    // Full: Redis answers the claim (INCR) with an error, which the agent
    // takes out the password of (the redacting) while the snapshot fires.
    foreach (range(0, 7) as $i) {
        $redis->command('SET', "filler:$i", str_repeat('x', 256 * 1024));
    }
    $redis->command('CONFIG', 'SET', 'maxmemory', '1mb');
    $redis->command('CONFIG', 'SET', 'maxmemory-policy', 'noeviction');
    $bodies = array_column($fleet->getAll(['0:/app.php', '0:/app.php']), 0);
    echo 'Redis full: ', implode(' ', array_unique($bodies)), "\n";
    // Nothing listens on the port any more: each claim is refused at once.
    $redis->stop();
    $bodies = array_column($fleet->getAll(['0:/app.php', '0:/app.php']), 0);
    echo 'Redis refusing: ', implode(' ', array_unique($bodies)), "\n";
    echo $fleet->stop() ?: "server's log clean\n";
});
?>
--EXPECT--
Redis up: {"calls":[],"last":true,"startLast":null}
captured: 2
rejected: logpoint "bad" at app.php:11 not registered: the condition "$order = []": Condition contains invalid operations
Redis full: {"calls":[],"last":true,"startLast":null}
Redis refusing: {"calls":[],"last":true,"startLast":null}
server's log clean
