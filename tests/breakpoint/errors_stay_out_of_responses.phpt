--TEST--
On a web server with display_errors=1, a logpoint whose expression warns before the headers are sent leaves the response as it is: status, redirect, cookie and body
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$page = <<<'PHP'
    <?php
    if (isset($_GET['debug'])) {
        moorlantern_debugger_add_logpoint('target.php', 2, 'INFO', 'user $0, $1', ['sourceRoot' => __DIR__,
            'expressions' => ['$mistyped_user', '"x" . $_GET']]);
    }
    include __DIR__ . '/target.php';
    PHP;
$target = <<<'PHP'
    <?php
    $user = 'ann';
    header('Location: /elsewhere');
    setcookie('seen', 'yes');
    echo "body for $user\n";
    PHP;
$server = TestServer::start(['page.php' => $page, 'target.php' => $target], ['display_errors' => 1, 'html_errors' => 0]);

function response(string $url): string
{
    $parts = parse_url($url);
    $socket = fsockopen('127.0.0.1', $parts['port'], $errno, $error, 10);
    fwrite($socket, "GET {$parts['path']}?{$parts['query']} HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    $raw = stream_get_contents($socket);
    fclose($socket);
    [$head, $body] = explode("\r\n\r\n", $raw, 2);
    $lines = explode("\r\n", $head);
    $kept = [preg_replace('/^HTTP\/\S+ /', '', $lines[0])];
    foreach ($lines as $line) {
        if (preg_match('/^(Location|Set-Cookie):/i', $line)) {
            $kept[] = $line;
        }
    }
    return implode(' | ', $kept) . ' | body: ' . json_encode($body);
}
$without = response($server->url('/page.php?plain=1'));
$with = response($server->url('/page.php?debug=1'));
echo "without: $without\n";
echo $with === $without ? "with a logpoint: the same\n" : "with a logpoint: $with\n";
echo $server->stop();
?>
--EXPECT--
without: 302 Found | Location: /elsewhere | Set-Cookie: seen=yes | body: "body for ann\n"
with a logpoint: the same
server log clean
