--TEST--
Console: the session cookie is Secure when the page is served over HTTPS (the server's HTTPS variable, or an https:// origin of the console's), and HttpOnly and SameSite=Strict always; over HTTPS a write's origin is the https:// one
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/console.inc';
use Moorlantern\Console\Console;
use Moorlantern\Console\FileStorage;
use Moorlantern\Console\Request;
use Moorlantern\Console\Settings;

$c = console_fixture();
$host = ConsoleFixture::HOST;
$console = fn(array $origins) => new Console(new Settings($c->settings->breakpointsFile, $c->settings->tokenFile, [$host],
    $origins, 'moorlantern_console_8099'), new FileStorage($c->settings->breakpointsFile));
$cookie = fn($response) => preg_replace('/=[0-9a-f]{32}\.[0-9a-f]{64};/', '=NONCE.MAC;', $response->headers['Set-Cookie'] ?? 'none');

echo "-- the server's HTTPS variable, as the router reads it\n";
foreach (['on' => 'on', '1' => '1', 'off' => 'off', 'OFF' => 'OFF', 'empty' => '', 'unset' => null] as $what => $value) {
    $_SERVER = ['REQUEST_METHOD' => 'GET', 'REQUEST_URI' => '/'] + ($value === null ? [] : ['HTTPS' => $value]);
    printf("%-6s %s\n", $what, Request::fromGlobals()->https ? 'https' : 'http');
}

echo "-- the cookie of a log-in and of a session a bearer token starts\n";
foreach ([
    'plain HTTP' => [[], false],
    'HTTPS, by the server' => [[], true],
    'an https:// origin (a TLS proxy)' => [['https://debug.example.com'], false],
    'an http:// origin only' => [['http://debug.example.com'], false],
] as $what => [$origins, $https]) {
    $login = $console($origins)->handle(new Request('GET', '/', ['token' => $c->token], ['host' => $host], [], '', $https));
    $bearer = $console($origins)->handle(new Request('GET', '/api/files', [], ['host' => $host,
        'authorization' => "Bearer $c->token"], [], '', $https));
    printf("%-34s %s | %s\n", $what, $cookie($login), $cookie($bearer) === $cookie($login) ? 'the same' : $cookie($bearer));
}

echo "-- a write's origin over HTTPS\n";
foreach ([["https://$host", true], ["http://$host", true], ["https://$host", false]] as [$origin, $https]) {
    $response = $c->send(new Request('POST', '/api/validate', [], ['host' => $host, 'content-type' => 'application/json',
        'x-console-csrf' => $c->csrf, 'origin' => $origin], [$c->settings->cookieName => $c->cookie],
        json_encode(['statement' => '$a > 1']), $https));
    printf("%-34s %s\n", $origin . ($https ? ' over HTTPS' : ' over HTTP'), console_answer($response));
}
?>
--EXPECT--
-- the server's HTTPS variable, as the router reads it
on     https
1      https
off    http
OFF    http
empty  http
unset  http
-- the cookie of a log-in and of a session a bearer token starts
plain HTTP                         moorlantern_console_8099=NONCE.MAC; Path=/; HttpOnly; SameSite=Strict | the same
HTTPS, by the server               moorlantern_console_8099=NONCE.MAC; Path=/; HttpOnly; SameSite=Strict; Secure | the same
an https:// origin (a TLS proxy)   moorlantern_console_8099=NONCE.MAC; Path=/; HttpOnly; SameSite=Strict; Secure | the same
an http:// origin only             moorlantern_console_8099=NONCE.MAC; Path=/; HttpOnly; SameSite=Strict | the same
-- a write's origin over HTTPS
https://127.0.0.1:8099 over HTTPS  200 {"valid":true,"reason":null}
http://127.0.0.1:8099 over HTTPS   403 {"error":"a write from the origin http://127.0.0.1:8099 is refused"}
https://127.0.0.1:8099 over HTTP   403 {"error":"a write from the origin https://127.0.0.1:8099 is refused"}
