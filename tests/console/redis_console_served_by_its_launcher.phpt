--TEST--
Console in Redis mode, served by its launcher: given the agent's configuration file with "redis", it says where the breakpoints are, gives a Redis document without one its source root, serves the fleet's breakpoints, answers a clear 503 while Redis is stopped and finds it back, its server logging no warning
--EXTENSIONS--
pcntl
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

$redis = TestRedis::start();
[$home, $config] = console_redis_home($redis);
$key = Fleet::PREFIX . 'breakpoints';

$command = [PHP_BINARY, '-n', CONSOLE_DIR . '/bin/moorlantern-console', '--port=0', "--source-root=$home/app",
    '--php-ini=extension_dir=' . ini_get('extension_dir'), '--php-ini=extension=moorlantern_debugger', $config];
$process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
$out = '';
for ($end = microtime(true) + 15; !str_contains($out, 'stop it with') && microtime(true) < $end && !feof($pipes[1]);) {
    $out .= fgets($pipes[1]);
}
echo preg_replace(['#127\.0\.0\.1:\d+/\?token=[0-9a-f]+#', '#[0-9a-f]{48}#'], ['127.0.0.1:PORT/?token=TOKEN', 'TOKEN'],
    str_replace([$home, ":$redis->port"], ['HOME', ':REDIS'], $out));
preg_match('#address: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)#', $out, $m);
[, $port, $token] = $m + [null, '0', ''];
echo 'the source root it gave the document: ', str_replace($home, 'HOME', json_decode($redis->hash($key)['document'], true)['sourceRoot']), "\n";

$get = function (string $path) use ($port, $token): string {
    $socket = @fsockopen('127.0.0.1', (int) $port, $errno, $error, 2);
    if ($socket === false) {
        return 'refused';
    }
    $started = microtime(true);
    fwrite($socket, "GET $path HTTP/1.0\r\nHost: 127.0.0.1:$port\r\nAuthorization: Bearer $token\r\n\r\n");
    [$head, $body] = explode("\r\n\r\n", (string) stream_get_contents($socket), 2) + [1 => ''];
    fclose($socket);
    $data = json_decode($body, true);
    return strtok($head, "\r\n") . ' ' . ($data['error'] ?? json_encode(array_column($data['breakpoints'] ?? [], 'id')))
        . (microtime(true) - $started > 1 ? ' (slow)' : '');
};
echo 'breakpoints: ', $get('/api/breakpoints'), "\n";
fleet_ctl($config, [], 'set', 'logpoint', 'from-ctl', 'page.php:3', '--format', 'x');
echo 'breakpoints after a ctl set: ', $get('/api/breakpoints'), "\n";
$redis->stop();
echo 'breakpoints, Redis stopped: ', preg_replace('/cannot be used: .*/', 'cannot be used: WHY', str_replace(":$redis->port", ':REDIS',
    $get('/api/breakpoints'))), "\n";
$redis->restart();
echo 'breakpoints, Redis back: ', $get('/api/breakpoints'), "\n";
proc_terminate($process);
proc_close($process);
$redis->command('HSET', $key, 'version', '7', 'document', json_encode(['sourceRoot' => "$home/app"]));
$version = $redis->hash($key)['version'];
$command[4] = '--source-root=/elsewhere';
$process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
for ($out = '', $end = microtime(true) + 15; !str_contains($out, 'stop it with') && microtime(true) < $end && !feof($pipes[1]);) {
    $out .= fgets($pipes[1]);
}
proc_terminate($process);
proc_close($process);
echo 'started again with another source root: the document\'s ', $redis->hash($key)['version'] === $version
    && json_decode($redis->hash($key)['document'], true)['sourceRoot'] === "$home/app" ? 'left as it was' : 'changed', "\n";
$log = (string) @file_get_contents("$home/var/agent.console.d/server.log");
echo 'the server\'s log: ', preg_match('/Warning|Notice|Fatal|Deprecated/', $log) ? $log : 'no warning', "\n";
?>
--EXPECT--
moorlantern console for HOME/var/agent.json
  address: http://127.0.0.1:PORT/?token=TOKEN
  token:   TOKEN (kept in HOME/var/agent.console.d/token)
  breakpoints, status and results: Redis at 127.0.0.1:REDIS, key shop:breakpoints (HOME/var/agent.json)
  stop it with Ctrl-C
the source root it gave the document: HOME/app
breakpoints: HTTP/1.0 200 OK []
breakpoints after a ctl set: HTTP/1.0 200 OK ["from-ctl"]
breakpoints, Redis stopped: HTTP/1.0 503 Service Unavailable Redis at 127.0.0.1:REDIS cannot be used: WHY
breakpoints, Redis back: HTTP/1.0 200 OK []
started again with another source root: the document's left as it was
the server's log: no warning
