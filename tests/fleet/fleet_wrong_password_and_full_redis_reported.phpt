--TEST--
Fleet: a wrong Redis password, a wrong password of an ACL user, an unknown ACL user, and a full Redis (maxmemory with noeviction) are said in the status log and the PHP error log, never to the application, and no password anywhere; what was refused is reported once Redis takes writes again, through each client
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/fleet.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/fleet.inc';

fleet_each_client(function (string $client): void {
    $redis = TestRedis::start(['requirepass' => 'right-pass-7fe2', 'maxmemory' => '64mb', 'maxmemory-policy' => 'noeviction',
        'user' => 'app on >app-pass-5d0e ~* +@all']);
    $redis->password = 'right-pass-7fe2';
    $errorLog = sys_get_temp_dir() . '/mld_fleet_errors_' . getmypid() . ".$client.log";
    $fleet = Fleet::start($redis, $client, 1, ['password' => 'wrong-pass-93c1'], 2,
        ['log_errors' => 1, 'error_log' => $errorLog]);
    $document = json_encode(['sourceRoot' => "$fleet->home/app", 'breakpoints' => [
        ['type' => 'logpoint', 'id' => 'paid', 'file' => 'page.php', 'line' => 5, 'format' => 'total $0',
         'expressions' => ['$order["total"]']]]]);
    $redis->command('HSET', Fleet::PREFIX . 'breakpoints', 'version', '1', 'document', $document);

    foreach ([
        'a wrong password' => 'wrong-pass-93c1',
        'a wrong password of the user' => ['app', 'wrong-pass-93c1'],
        // With the password of a user that exists.
        'an unknown user' => ['nobody', 'app-pass-5d0e'],
    ] as $case => $password) {
        $seen = strlen($fleet->statusLogs());
        $fleet->reconfigure(0, ['password' => $password]);
        usleep(1100000);
        $bodies = array_column($fleet->getAll(array_fill(0, 6, '0:/page.php')), 0);
        echo "$case: ", implode(' ', array_unique(preg_replace('/ [0-9]+ /', ' PID ', $bodies))), "\n";
        $said = substr($fleet->statusLogs(), $seen);
        echo '  status log: ', preg_match('/Redis at 127\.0\.0\.1:[0-9]+( \(user [a-z]+\))? cannot be used: .*WRONGPASS/', $said, $m)
            ? 'says Redis' . ($m[1] ?? '') . ' refused it' : "?\n$said", "\n";
    }

    // The right password: the breakpoints come within a second.
    file_put_contents($fleet->configs[0], json_encode(['redis' => ['port' => $redis->port, 'prefix' => Fleet::PREFIX,
        'client' => $client, 'password' => 'right-pass-7fe2']]));
    usleep(1100000);
    $bodies = array_column($fleet->getAll(array_fill(0, 4, '0:/page.php')), 0);
    $bodies = array_column($fleet->getAll(array_fill(0, 4, '0:/page.php')), 0);
    echo 'right password: ', implode(' ', array_unique(preg_replace('/ [0-9]+ /', ' PID ', $bodies))), "\n";
    echo 'results: ', count($redis->results(Fleet::PREFIX)) > 0 ? 'in the stream' : 'none', "\n";

    // Full: 2 MB of data and a maxmemory of 1 MB, so that every write is
    // refused with OOM until the filler goes.
    foreach (range(0, 7) as $i) {
        $redis->command('SET', "filler:$i", str_repeat('x', 256 * 1024));
    }
    $redis->command('CONFIG', 'SET', 'maxmemory', '1mb');
    $reply = $redis->command('SET', 'one-more', 'x');
    echo 'filler: ', str_starts_with($reply['error'] ?? '', 'OOM') ? 'Redis is full' : json_encode($reply), "\n";
    $before = count($redis->results(Fleet::PREFIX));
    $bodies = array_column($fleet->getAll(array_fill(0, 6, '0:/page.php')), 0);
    echo 'full: ', implode(' ', array_unique(preg_replace('/ [0-9]+ /', ' PID ', $bodies))), "\n";
    echo 'nothing written meanwhile: ', count($redis->results(Fleet::PREFIX)) === $before ? 'yes' : 'no', "\n";
    $logs = $fleet->statusLogs();
    echo 'status log: ', str_contains($logs, 'refused writing results and status: OOM command not allowed')
        ? 'says Redis refused the writes for want of memory' : "?\n$logs", "\n";
    foreach (range(0, 7) as $i) {
        $redis->command('DEL', "filler:$i");
    }
    $redis->command('CONFIG', 'SET', 'maxmemory', '64mb');
    usleep(1100000);
    $fleet->getAll(array_fill(0, 4, '0:/page.php'));
    echo 'refused results reported: ', $redis->droppedResults(Fleet::PREFIX) >= 6
        ? 'yes' : json_encode($redis->hash(Fleet::PREFIX . 'agents')), "\n";

    $everything = $fleet->statusLogs() . @file_get_contents($errorLog) . json_encode($redis->results(Fleet::PREFIX))
        . json_encode($redis->command('KEYS', '*'));
    echo 'passwords written anywhere: ', str_contains($everything, 'pass-') ? "yes:\n$everything" : 'no', "\n";
    preg_match_all('/moorlantern agent: (Redis at \S+( \(user [a-z]+\))?) cannot be used: .*WRONGPASS/',
        (string) @file_get_contents($errorLog), $said);
    echo 'PHP error log: ', count(array_unique($said[1])) === 3 ? 'says each' : json_encode($said[1]), "\n";
    @unlink($errorLog);
    echo $fleet->stop() ?: "server's log clean\n";
    $redis->stop();
});
?>
--EXPECT--
a wrong password: ok server1 PID []
  status log: says Redis refused it
a wrong password of the user: ok server1 PID []
  status log: says Redis (user app) refused it
an unknown user: ok server1 PID []
  status log: says Redis (user nobody) refused it
right password: ok server1 PID [paid]
results: in the stream
filler: Redis is full
full: ok server1 PID [paid]
nothing written meanwhile: yes
status log: says Redis refused the writes for want of memory
refused results reported: yes
passwords written anywhere: no
PHP error log: says each
server's log clean
