--TEST--
Console: the launcher makes the token once (owner-only), serves on 127.0.0.1 through PHP's built-in server with the extension, and stops its server's workers with it
--EXTENSIONS--
pcntl
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/console.inc';

$dir = sys_get_temp_dir() . '/mld_console_launch_' . getmypid();
mkdir($dir, 0700);
register_shutdown_function('console_remove', $dir);
$file = "$dir/breakpoints.json";
$root = dirname(__DIR__, 2) . '/demo/app';

function launch(string $file, string $root): array
{
    $command = [PHP_BINARY, '-n', CONSOLE_DIR . '/bin/moorlantern-console', '--port=0', "--source-root=$root",
        '--php-ini=extension_dir=' . ini_get('extension_dir'), '--php-ini=extension=moorlantern_debugger', $file];
    $process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
    $out = '';
    $end = microtime(true) + 15;
    while (!str_contains($out, 'stop it with') && microtime(true) < $end && !feof($pipes[1])) {
        $out .= fgets($pipes[1]);
    }
    // Its standard error once it has stopped (it stops at once when it refuses to start).
    return [$process, $out, str_contains($out, 'stop it with') ? '' : stream_get_contents($pipes[2])];
}

/** A raw HTTP/1.0 request; the status line, the headers asked for and the body. */
function http(int $port, string $method, string $path, array $headers = [], string $body = ''): array
{
    $socket = @fsockopen('127.0.0.1', $port, $errno, $error, 2);
    if ($socket === false) {
        return ['refused'];
    }
    $lines = ["$method $path HTTP/1.0", "Host: 127.0.0.1:$port", 'Content-Length: ' . strlen($body)];
    foreach ($headers as $name => $value) {
        $lines[] = "$name: $value";
    }
    fwrite($socket, implode("\r\n", $lines) . "\r\n\r\n$body");
    $answer = stream_get_contents($socket);
    fclose($socket);
    [$head, $content] = explode("\r\n\r\n", $answer, 2) + [1 => ''];
    $found = [];
    foreach (explode("\r\n", $head) as $line) {
        [$name, $value] = explode(':', $line, 2) + [1 => ''];
        $found[strtolower($name)] = trim($value);
    }
    return [strtok($head, "\r\n"), $found, $content];
}

[$process, $out] = launch($file, $root);
preg_match('#address: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)#', $out, $m);
[, $port, $token] = $m;
echo preg_replace(['#127\.0\.0\.1:\d+#', '#[0-9a-f]{48}#', '#' . preg_quote($dir, '#') . '#'], ['127.0.0.1:PORT', 'TOKEN', 'DIR'], $out);
printf("token file %o, its folder %o, a new breakpoints file %o with %s\n", fileperms("$dir/breakpoints.console.d/token") & 0777,
    fileperms("$dir/breakpoints.console.d") & 0777, fileperms($file) & 0777,
    file_get_contents($file) === json_encode(['sourceRoot' => realpath($root), 'breakpoints' => []], JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES) . "\n"
        ? 'the source root and no breakpoints' : file_get_contents($file));

[$status, $headers, $body] = http((int) $port, 'GET', '/assets/app.js');
echo "no token: $status, ", $headers['content-type'], ', CSP ', $headers['content-security-policy'] === Moorlantern\Console\Response::CONTENT_SECURITY_POLICY ? 'set' : 'missing',
    ', X-Powered-By ', isset($headers['x-powered-by']) ? 'sent' : 'not sent', "\n";
[$status, $headers] = http((int) $port, 'GET', "/?token=$token");
echo "the address: $status, Location: {$headers['location']}\n";
$cookie = strtok($headers['set-cookie'], ';');
[$status, $headers, $body] = http((int) $port, 'GET', '/assets/app.js', ['Cookie' => $cookie]);
echo "with its cookie: $status, {$headers['content-type']}, ", strlen($body) === filesize(CONSOLE_DIR . '/assets/app.js') ? 'the whole script' : 'not the script', "\n";
$csrf = json_decode(http((int) $port, 'GET', '/api/session', ['Cookie' => $cookie])[2], true)['csrf'];
[$status, , $body] = http((int) $port, 'POST', '/api/validate', ['Cookie' => $cookie, 'X-Console-CSRF' => $csrf,
    'Content-Type' => 'application/json', 'Origin' => "http://127.0.0.1:$port"], json_encode(['statement' => '$a = 1']));
echo "checked by the server's extension: $status $body\n";

proc_terminate($process);
proc_close($process);
usleep(300000);
echo 'after it stopped, the port: ', http((int) $port, 'GET', '/')[0], "\n";

[$process, $out] = launch($file, $root);
echo 'started again, the same token: ', str_contains($out, "token=$token") ? 'yes' : 'no', "\n";
proc_terminate($process);
proc_close($process);

chmod("$dir/breakpoints.console.d/token", 0640);
[$process, $out, $error] = launch($file, $root);
echo 'a token file others may read: exit ', proc_close($process), ', ', str_replace($dir, 'DIR', $error);
?>
--EXPECT--
moorlantern console for DIR/breakpoints.json
  address: http://127.0.0.1:PORT/?token=TOKEN
  token:   TOKEN (kept in DIR/breakpoints.console.d/token)
  results: DIR/breakpoints.results.jsonl
  stop it with Ctrl-C
token file 600, its folder 700, a new breakpoints file 600 with the source root and no breakpoints
no token: HTTP/1.0 401 Unauthorized, text/plain; charset=utf-8, CSP set, X-Powered-By not sent
the address: HTTP/1.0 303 See Other, Location: /
with its cookie: HTTP/1.0 200 OK, text/javascript; charset=utf-8, the whole script
checked by the server's extension: HTTP/1.0 200 OK {"valid":false,"reason":"Condition contains invalid operations"}
after it stopped, the port: refused
started again, the same token: yes
a token file others may read: exit 1, moorlantern-console: the token file DIR/breakpoints.console.d/token may be read or written by others than its owner (mode 0640): remove it for a new token, or chmod 600 it
