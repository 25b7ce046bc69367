--TEST--
Fleet: a snapshot that claims its capture in Redis while it fires runs none of the application's code (autoloader, error handler, stream wrappers of tcp, tls and unix) and leaves error_get_last() as it was, with Redis up and with Redis refusing connections, through each client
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

foreach (TestRedis::clients() as $client) {
    echo "-- $client\n";
    $redis = TestRedis::start();
    // With the opcode cache, which compiles the agent's client without the
    // error handler of the moment.
    $fleet = Fleet::start($redis, $client, 1, [], 1, ['opcache.enable' => 1]);
    $docroot = $fleet->servers[0]->docroot;
    file_put_contents("$docroot/app.php", $page);
    $redis->command('HSET', Fleet::PREFIX . 'breakpoints', 'version', '1', 'document', json_encode(['breakpoints' => [
        ['type' => 'snapshot', 'id' => 'total', 'file' => "$docroot/app.php", 'line' => 11, 'hits' => 5],
        // Placed past moorlantern-ctl, which would have refused it.
        ['type' => 'logpoint', 'id' => 'bad', 'file' => "$docroot/app.php", 'line' => 11, 'format' => 'x',
         'condition' => '$order = []']]]));
    // One request alone first: the threads of one process share its look at
    // Redis, and a thread that starts with the first one has no breakpoints
    // yet (it gets them within the second).
    $bodies = [$fleet->servers[0]->get('/app.php'), ...array_column($fleet->getAll(['0:/app.php', '0:/app.php']), 0)];
    echo 'Redis up: ', implode(' ', array_unique($bodies)), "\n";
    echo 'captured: ', count($redis->results(Fleet::PREFIX)), "\n";
    echo preg_replace('/^\S+ /m', '', $fleet->statusLogs());
    // Nothing listens on the port any more: each claim is refused at once.
    $redis->stop();
    $bodies = array_column($fleet->getAll(['0:/app.php', '0:/app.php']), 0);
    echo 'Redis refusing: ', implode(' ', array_unique($bodies)), "\n";
    echo $fleet->stop() ?: "server's log clean\n";
}
?>
--EXPECTF--
%A-- %s
Redis up: {"calls":[],"last":true,"startLast":null}
captured: 3
rejected: logpoint "bad" at app.php:11 not registered: the condition "$order = []": Condition contains invalid operations
Redis refusing: {"calls":[],"last":true,"startLast":null}
server's log clean
