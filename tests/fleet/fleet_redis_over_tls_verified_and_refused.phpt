--TEST--
Fleet: Redis over TLS, verified with a CA file; a breakpoint placed with moorlantern-ctl fires and its result is in the stream; a CA that did not sign the server's certificate, a wrong peer name and a paused Redis are said with their reason in the status log and the PHP error log, never to the application, within the timeouts; nothing goes in the clear, through each client
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/fleet_tls.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if ($why = TestCertificates::unavailable()) die("skip $why");
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/fleet_tls.inc';

/** The bodies, their pids as PID, each once; and whether every one came within the timeouts and a margin. */
function tls_bodies(array $answers): string
{
    $worst = max(array_column($answers, 1));
    return implode(' ', array_unique(preg_replace('/ [0-9]+ /', ' PID ', array_column($answers, 0))))
        . ($worst < 0.05 + 0.05 + 0.25 ? ', within the timeouts' : sprintf(', %.0f ms', 1000 * $worst));
}

$tls = TestCertificates::make();
fleet_each_client(function (string $client) use ($tls): void {
    $redis = TestRedis::start([], $tls);
    // The servers and the command reach Redis through the relay, which keeps what they send.
    $relay = TestRelay::start($redis->port);
    $errorLog = sys_get_temp_dir() . '/mld_fleet_errors_' . getmypid() . ".$client.log";
    $verified = ['port' => $relay->port, 'tls' => $tls->verifiedBy()];
    $fleet = Fleet::start($redis, $client, 1, $verified, 2, ['log_errors' => 1, 'error_log' => $errorLog]);
    echo $fleet->ctl('root', "$fleet->home/app");
    echo $fleet->ctl('set', 'logpoint', 'paid', 'page.php:5', '--format', 'total $0', '--expression', '$order["total"]');
    $answers = $fleet->untilRegistered('paid', 4);
    echo 'verified: ', tls_bodies(array_slice($answers, -4)), "\n";
    $firings = count(preg_grep('/\[paid\]/', array_column($answers, 0)));
    $results = $redis->results(Fleet::PREFIX);
    echo 'in the stream: ', implode(', ', array_unique(array_column($results, 'message'))), ', ',
        count($results) === $firings ? 'every firing' : count($results), "\n";
    echo preg_replace(['/\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}/', '/, request [^)]*\)/'], ['TIME', ', request ID)'],
        $fleet->ctl('tail', '--count', '1'));

    // What an operator may get wrong, and Redis not answering at all: the
    // servers keep the breakpoint they had, the response stays right, the
    // results are dropped (and counted), the status log says why.
    $fired = 0;
    foreach ([
        'a CA that did not sign the certificate' => [$tls->verifiedBy($tls->otherCaFile), 'certificate verify failed'],
        'a wrong peer name' => [$tls->verifiedBy(null, 'other.test'), "did not match expected name `other.test'"],
        'Redis paused' => [$tls->verifiedBy(), 'Handshake timed out'],
    ] as $case => [$options, $reason]) {
        $fleet->reconfigure(0, ['port' => $relay->port, 'tls' => $options]);
        $seen = strlen($fleet->statusLogs());
        $before = count($redis->results(Fleet::PREFIX));
        usleep(1100000);
        if ($case === 'Redis paused') {
            $redis->pause();
        }
        $answers = [...$fleet->getAll(array_fill(0, 4, '0:/page.php')), ...$fleet->getAll(array_fill(0, 4, '0:/page.php'))];
        $fired += count(preg_grep('/\[paid\]/', array_column($answers, 0)));
        if ($case === 'Redis paused') {
            $redis->resume();
        }
        $said = substr($fleet->statusLogs(), $seen);
        echo "$case: ", tls_bodies($answers), "\n";
        echo '  status log: ', preg_match('/Redis at 127\.0\.0\.1:[0-9]+ \(TLS\) cannot be used: .*' . preg_quote($reason, '/') . '/', $said)
            ? "says it cannot be used: $reason" : "?\n$said", "\n";
        echo '  results written: ', count($redis->results(Fleet::PREFIX)) - $before, "\n";
    }

    $fleet->reconfigure(0, $verified);
    usleep(1100000);
    $before = count($redis->results(Fleet::PREFIX));
    $answers = $fleet->getAll(array_fill(0, 4, '0:/page.php'));
    $fleet->getAll(array_fill(0, 4, '0:/page.php'));
    echo 'verified again: ', tls_bodies($answers), ', results written: ',
        count($redis->results(Fleet::PREFIX)) > $before ? 'yes' : 'none', "\n";
    $dropped = $redis->droppedResults(Fleet::PREFIX);
    echo 'dropped meanwhile and reported: ', $dropped === $fired ? 'every firing' : "$dropped of $fired", "\n";

    $errors = (string) @file_get_contents($errorLog);
    preg_match_all('/moorlantern agent: Redis at .* \(TLS\) cannot be used: .*'
        . '(certificate verify failed|did not match expected name|Handshake timed out)/', $errors, $said);
    echo 'PHP error log: ', count(array_unique($said[1])) === 3 ? 'says each' : "?\n$errors", "\n";
    // A TLS record of a handshake starts each connection: 0x16, the version, its length, 1 (ClientHello).
    $sent = $relay->sent();
    $hellos = preg_match_all('/\x16\x03[\x01-\x04]..\x01/s', $sent);
    echo 'connections through the relay: ', $relay->connections() > 5 ? 'several' : $relay->connections(),
        ', each starting a TLS handshake: ', $hellos >= $relay->connections() ? 'yes' : "$hellos", "\n";
    $clear = array_filter(['shop:', 'HGET', 'XADD', 'EVAL', 'INCR', 'document', 'paid', 'total'],
        fn(string $word): bool => str_contains($sent, $word));
    echo 'in the clear: ', $clear ? implode(', ', $clear) : 'nothing', "\n";
    @unlink($errorLog);
    echo $fleet->stop() ?: "server's log clean\n";
    $relay->stop();
    $redis->stop();
});
?>
--EXPECT--
source root HOME/app
set logpoint paid at page.php:5 in Redis at 127.0.0.1:PORT (TLS)
verified: ok server1 PID [paid], within the timeouts
in the stream: total 100, every firing
log TIME [INFO] HOME/app/page.php:5 total 100 (paid, request ID)
a CA that did not sign the certificate: ok server1 PID [paid], within the timeouts
  status log: says it cannot be used: certificate verify failed
  results written: 0
a wrong peer name: ok server1 PID [paid], within the timeouts
  status log: says it cannot be used: did not match expected name `other.test'
  results written: 0
Redis paused: ok server1 PID [paid], within the timeouts
  status log: says it cannot be used: Handshake timed out
  results written: 0
verified again: ok server1 PID [paid], within the timeouts, results written: yes
dropped meanwhile and reported: every firing
PHP error log: says each
connections through the relay: several, each starting a TLS handshake: yes
in the clear: nothing
server's log clean
