<?php
/*
 * Client side of bench/pool_compilations.sh.
 *
 *   php pool_driver.php load URL-BASE COUNT CONCURRENCY PATH...
 *       sends COUNT GET requests, COUNT-th request last, cycling through the
 *       paths, CONCURRENCY at a time, each on a connection of its own (so
 *       that a server's per-connection recycling counts requests); prints
 *       "requests N failed M" (a failure: no answer, or a status other than
 *       200 or 3xx).
 *   php pool_driver.php get URL-BASE PATH
 *       prints the body of one request.
 */
if ($argc < 3) {
    fwrite(STDERR, "usage: pool_driver.php load|get URL-BASE ...\n");
    exit(2);
}
[$host, $port] = explode(':', preg_replace('~^http://~', '', rtrim($argv[2], '/')));
$port = (int) $port;

/** Opens a non-blocking connection that has sent its request. */
function open_request(string $host, int $port, string $path)
{
    $socket = @stream_socket_client("tcp://$host:$port", $errno, $error, 10);
    if ($socket === false) {
        return null;
    }
    fwrite($socket, "GET $path HTTP/1.0\r\nHost: $host:$port\r\nConnection: close\r\n\r\n");
    stream_set_blocking($socket, false);
    return $socket;
}

function status_of(string $response): int
{
    return preg_match('~^HTTP/1\.[01] (\d{3})~', $response, $m) ? (int) $m[1] : 0;
}

if ($argv[1] === 'get') {
    $socket = open_request($host, $port, $argv[3]);
    stream_set_blocking($socket, true);
    $response = stream_get_contents($socket);
    $body = substr($response, strpos($response, "\r\n\r\n") + 4);
    echo $body;
    exit(status_of($response) === 200 ? 0 : 1);
}

$count = (int) $argv[3];
$concurrency = max(1, (int) $argv[4]);
$paths = array_slice($argv, 5);
$sent = 0;
$done = 0;
$failed = 0;
$open = [];   // id => [socket, response so far]
while ($done < $count) {
    while ($sent < $count && count($open) < $concurrency) {
        $socket = open_request($host, $port, $paths[$sent % count($paths)]);
        $sent++;
        if ($socket === null) {
            $failed++;
            $done++;
            continue;
        }
        $open[(int) $socket] = [$socket, ''];
    }
    if (!$open) {
        continue;
    }
    $read = array_column($open, 0);
    $write = $except = null;
    if (stream_select($read, $write, $except, 30) === 0) {
        fwrite(STDERR, "no answer within 30 s\n");
        $failed += count($open);
        $done += count($open);
        $open = [];
        continue;
    }
    foreach ($read as $socket) {
        $id = (int) $socket;
        $chunk = fread($socket, 65536);
        if ($chunk !== false && $chunk !== '') {
            $open[$id][1] .= $chunk;
        }
        if (feof($socket)) {
            $status = status_of($open[$id][1]);
            if ($status !== 200 && ($status < 300 || $status > 399)) {
                $failed++;
            }
            fclose($socket);
            unset($open[$id]);
            $done++;
        }
    }
}
echo "requests $done failed $failed\n";
