--TEST--
Fleet: with the README's ACL users, the application servers' (reads the breakpoints, claims, writes results, status and what was dropped, nothing else) and the operator's (writes the breakpoints, reads the rest), everything works and Redis denies the agent nothing; the application servers' user cannot place breakpoints, through each client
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

use Moorlantern\Agent\Config;

// As the README has them, for the prefix "shop:".
const APP_USER = 'moorlantern-app on >app-pass-41c7 resetkeys %R~shop:breakpoints ~shop:claims:* ~shop:status:* '
    . '~shop:agents %W~shop:results resetchannels -@all +eval +hget +mget +incr +xadd +hset +hincrby +expire +hgetall +hdel';
const CTL_USER = 'moorlantern-ctl on >ctl-pass-8e3a resetkeys ~shop:breakpoints %R~shop:* resetchannels -@all '
    . '+eval +hget +hset +hmget +hgetall +get +xrevrange +xread';

/** What Redis's ACL LOG has: user, reason and object of each kind of denial. */
function acl_denials(TestRedis $redis): string
{
    $denied = [];
    foreach ($redis->command('ACL', 'LOG') as $entry) {
        $fields = [];
        for ($i = 0; $i + 1 < count($entry); $i += 2) {
            $fields[$entry[$i]] = $entry[$i + 1];
        }
        $denied[] = "$fields[username]: $fields[reason] $fields[object]";
    }
    return $denied ? implode(', ', array_unique($denied)) : 'nothing';
}

fleet_each_client(function (string $client): void {
    $redis = TestRedis::start(['user' => ['default on >admin-pass-0b9d ~* &* +@all', APP_USER, CTL_USER]]);
    $redis->password = 'admin-pass-0b9d';
    $errorLog = sys_get_temp_dir() . '/mld_fleet_errors_' . getmypid() . ".$client.log";
    $fleet = Fleet::start($redis, $client, 1, ['password' => ['moorlantern-app', 'app-pass-41c7']], 2,
        ['log_errors' => 1, 'error_log' => $errorLog]);
    $operator = "$fleet->home/operator.json";
    file_put_contents($operator, json_encode(['redis' => ['port' => $redis->port, 'prefix' => Fleet::PREFIX,
        'client' => $client, 'password' => ['moorlantern-ctl', 'ctl-pass-8e3a']]]));
    chmod($operator, 0600);

    echo $fleet->ctlWith($operator, 'root', "$fleet->home/app");
    echo $fleet->ctlWith($operator, 'set', 'logpoint', 'paid', 'page.php:5', '--format', 'total $0', '--expression', '$order["total"]');
    echo $fleet->ctlWith($operator, 'set', 'snapshot', 'once', 'page.php:5', '--hits', '1');
    echo 'the servers\' user: ', preg_replace('/NOPERM.*/', 'NOPERM ...', $fleet->ctl('remove', 'paid'));
    $redis->command('ACL', 'LOG', 'RESET');

    // A report of a process gone for two days: the first status a process writes removes it (HDEL).
    $config = Config::fromText('redis', $redis->command('HGET', Fleet::PREFIX . 'breakpoints', 'document'));
    $status = Fleet::PREFIX . 'status:' . $config->breakpoints[0]->statusKey();
    $redis->command('HSET', $status, 'p:gone.1', json_encode(['t' => time() - 2 * 86400, 's' => 'placed']));

    $bodies = array_column([...$fleet->untilRegistered('paid'), ...$fleet->getAll(array_fill(0, 3, '0:/page.php'))], 0);
    $wrong = preg_grep('/^ok server1 [0-9]+ \[[a-z,]*\]$/', $bodies, PREG_GREP_INVERT);
    echo 'answered: ', $wrong ? 'not all right: ' . json_encode($wrong) : 'right', "\n";
    $fired = count(preg_grep('/paid/', $bodies));
    $kinds = static fn(): array => array_count_values(array_column($redis->results(Fleet::PREFIX), 'type')) + ['log' => 0];
    echo 'in the stream: ', $kinds()['snapshot'] ?? 0, ' snapshot, ', $kinds()['log'] === $fired ? 'every' : $kinds()['log'],
        " log message\n";

    // Redis paused a moment: what is dropped meanwhile is reported to the agents hash once it answers.
    $redis->pause();
    $fleet->getAll(array_fill(0, 4, '0:/page.php'));
    $redis->resume();
    usleep(1100000);
    $fleet->getAll(array_fill(0, 4, '0:/page.php'));
    echo 'dropped while paused, reported: ', $redis->droppedResults(Fleet::PREFIX) >= 4
        ? 'yes' : json_encode($redis->hash(Fleet::PREFIX . 'agents')), "\n";

    echo preg_replace(['/last seen [0-9: -]+/', '/[0-9]+ hits, [0-9]+ fired/', '/host \S+:/', '/\(last reported [^)]*\)/',
        '/[0-9,]+ results and [0-9,]+ status lines/'], ['last seen TIME', 'N hits, N fired', 'host HOST:',
        '(last reported TIME)', 'N results and N status lines'], $fleet->ctlWith($operator, 'status'));
    echo preg_replace(['/\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}/', '/, request [^)]*\)/'], ['TIME', ', request ID)'],
        $fleet->ctlWith($operator, 'tail', '--count', '1'));
    $reports = array_keys(array_filter($redis->hash($status), fn($f) => str_starts_with($f, 'p:'), ARRAY_FILTER_USE_KEY));
    echo 'the report of the process gone: ', in_array('p:gone.1', $reports, true) ? 'kept' : 'removed',
        ', the status expires: ', $redis->command('TTL', $status) > 0 ? 'yes' : 'no', "\n";

    echo 'denied by Redis: ', acl_denials($redis), "\n";
    $logs = $fleet->statusLogs();
    echo 'status log: ', preg_match('/refused|NOPERM|WRONGPASS/', $logs) ? "?\n$logs" : 'no refusal', "\n";

    // A right taken away (the claims' INCR): Redis refuses that command alone,
    // and is not taken for away: the logpoint's results still go to the stream.
    $redis->command('ACL', 'SETUSER', 'moorlantern-app', '-incr');
    echo $fleet->ctlWith($operator, 'set', 'snapshot', 'twice', 'page.php:5', '--hits', '2');
    $seen = strlen($logs);
    $before = $kinds();
    $bodies = array_column($fleet->untilRegistered('twice'), 0);
    $after = $kinds();
    $said = substr($fleet->statusLogs(), $seen);
    echo 'without INCR: ', implode(' ', array_unique(preg_replace('/ [0-9]+ /', ' PID ', array_slice($bodies, -3)))), ', ',
        $after['log'] - $before['log'] === count($bodies) ? 'every log message' : $after['log'] - $before['log'] . ' log messages',
        ' and ', $after['snapshot'] - $before['snapshot'], " snapshot in the stream\n";
    echo '  status log: ', preg_replace('/127\.0\.0\.1:[0-9]+/', '127.0.0.1:PORT', implode("\n  ", array_unique(
        preg_replace('/^\S+ /', '', array_filter(explode("\n", $said)))))), "\n";
    echo '  denied by Redis: ', acl_denials($redis), "\n";
    echo 'passwords written anywhere: ', str_contains($fleet->statusLogs() . @file_get_contents($errorLog)
        . json_encode($redis->results(Fleet::PREFIX)), 'pass-') ? 'yes' : 'no', "\n";
    @unlink($errorLog);
    echo $fleet->stop() ?: "server's log clean\n";
    $redis->stop();
});
?>
--EXPECT--
source root HOME/app
set logpoint paid at page.php:5 in Redis at 127.0.0.1:PORT (user moorlantern-ctl)
set snapshot once at page.php:5 in Redis at 127.0.0.1:PORT (user moorlantern-ctl)
the servers' user: moorlantern-ctl: Redis at 127.0.0.1:PORT (user moorlantern-app) refused: NOPERM ...
exit 1
answered: right
in the stream: 1 snapshot, every log message
dropped while paused, reported: yes
logpoint paid page.php:5: placed before line 5 in top-level code; N hits, N fired; last seen TIME
snapshot once page.php:5: placed before line 5 in top-level code; N hits, N fired; last seen TIME; captured 1 time, no longer registered
host HOST: N results and N status lines dropped while Redis was away or refused them (last reported TIME)
log TIME [INFO] HOME/app/page.php:5 total 100 (paid, request ID)
the report of the process gone: removed, the status expires: yes
denied by Redis: nothing
status log: no refusal
set snapshot twice at page.php:5 in Redis at 127.0.0.1:PORT (user moorlantern-ctl)
without INCR: ok server1 PID [twice,paid], every log message and 0 snapshot in the stream
  status log: skipped: snapshot "twice" not captured: Redis at 127.0.0.1:PORT (user moorlantern-app) refused its claim: NOPERM this user has no permissions to run the 'incr' command
  denied by Redis: moorlantern-app: command incr
passwords written anywhere: no
server's log clean
