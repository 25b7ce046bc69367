--TEST--
Console: every request needs the token (the page's files too); a write also needs its session's CSRF token, a JSON body and an origin of the console's own
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/console.inc';
use Moorlantern\Console\Request;

$c = console_fixture();
$host = ConsoleFixture::HOST;
$cookieName = $c->settings->cookieName;
$forged = str_repeat('a', 32) . '.' . str_repeat('b', 64);
$otherToken = bin2hex(random_bytes(24));
$status = static fn($r) => $r->status . ' ' . strtok($r->headers['Content-Type'] ?? '', ';');

echo "-- logging in\n";
$login = $c->logIn();
echo $login->status, ' Location: ', $login->headers['Location'], "\n";
echo preg_replace('/=[0-9a-f]{32}\.[0-9a-f]{64};/', '=NONCE.MAC;', $login->headers['Set-Cookie']), "\n";
echo 'session cookie works: ', $status($c->get('/api/files')), "\n";

echo "-- reads refused\n";
foreach ([
    'no token, the page' => new Request('GET', '/', [], ['host' => $host]),
    'no token, its script' => new Request('GET', '/assets/app.js', [], ['host' => $host]),
    'no token, its style' => new Request('GET', '/assets/app.css', [], ['host' => $host]),
    'no token, the API' => new Request('GET', '/api/file', ['path' => 'index.php'], ['host' => $host]),
    'wrong token in the address' => new Request('GET', '/', ['token' => $otherToken], ['host' => $host]),
    'the token in the address of another page' => new Request('GET', '/api/files', ['token' => $c->token], ['host' => $host]),
    'empty token in the address' => new Request('GET', '/', ['token' => ''], ['host' => $host]),
    'wrong bearer token' => new Request('GET', '/api/files', [], ['host' => $host, 'authorization' => "Bearer $otherToken"]),
    'a forged session cookie' => new Request('GET', '/api/files', [], ['host' => $host], [$cookieName => $forged]),
    'the cookie of another console' => new Request('GET', '/api/files', [], ['host' => $host], ['moorlantern_console_1' => $c->cookie]),
    'another host (a name pointed at 127.0.0.1)' => new Request('GET', '/api/files', [], ['host' => 'evil.example:8099',
        'authorization' => "Bearer $c->token"], [$cookieName => $c->cookie]),
    'no host' => new Request('GET', '/api/files', [], [], [$cookieName => $c->cookie]),
] as $what => $request) {
    printf("%-45s %s\n", $what, $status($c->send($request)));
}

echo "-- reads allowed\n";
$bearer = $c->send(new Request('GET', '/api/files', [], ['host' => $host, 'authorization' => "Bearer $c->token"]));
echo 'bearer token: ', $status($bearer), ', starts a session: ', isset($bearer->headers['Set-Cookie']) ? 'yes' : 'no', "\n";
foreach (['/' => 'text/html', '/assets/app.js' => 'text/javascript', '/assets/app.css' => 'text/css'] as $path => $type) {
    echo "$path: ", $status($c->get($path)), "\n";
}

echo "-- writes\n";
$valid = ['statement' => '$a > 1'];
preg_match('/=([^;]+)/', $c->send(new Request('GET', '/', ['token' => $c->token], ['host' => $host]))->headers['Set-Cookie'], $m);
$secondSession = $m[1];
$write = static fn(array $headers = [], array $cookies = [], ?string $body = null, string $method = 'POST')
    => $c->send(new Request($method, '/api/validate', [], array_filter($headers + ['host' => $host,
        'content-type' => 'application/json', 'x-console-csrf' => $c->csrf, 'origin' => "http://$host",
        'sec-fetch-site' => 'same-origin'], fn($v) => $v !== null), $cookies + [$cookieName => $c->cookie],
        $body ?? json_encode($valid)));
foreach ([
    'all in order' => $write(),
    'no Origin nor Sec-Fetch-Site (not a browser)' => $write(['origin' => null, 'sec-fetch-site' => null]),
    'no CSRF token' => $write(['x-console-csrf' => null]),
    'a wrong CSRF token' => $write(['x-console-csrf' => str_repeat('0', 64)]),
    'the CSRF token of another session' => $write([], [$cookieName => $secondSession]),
    'bearer token and no session' => $write(['authorization' => "Bearer $c->token"], [$cookieName => null]),
    'another origin' => $write(['origin' => 'http://evil.example']),
    'the origin of another port' => $write(['origin' => 'http://127.0.0.1:8100']),
    'a cross-site request' => $write(['sec-fetch-site' => 'cross-site']),
    'a same-site request' => $write(['sec-fetch-site' => 'same-site']),
    'a form post' => $write(['content-type' => 'application/x-www-form-urlencoded'], [], 'statement=1'),
    'a text body' => $write(['content-type' => 'text/plain']),
    'PUT' => $write([], [], null, 'PUT'),
    'DELETE' => $write([], [], null, 'DELETE'),
] as $what => $response) {
    printf("%-45s %s\n", $what, console_answer($response));
}

echo "-- the token file\n";
chmod($c->settings->tokenFile, 0644);
echo 'readable by others: ', $status($c->get('/api/files')), "\n";
chmod($c->settings->tokenFile, 0600);
echo 'owner-only again: ', $status($c->get('/api/files')), "\n";
printf("mode %o, folder %o\n", fileperms($c->settings->tokenFile) & 0777, fileperms(dirname($c->settings->tokenFile)) & 0777);

echo "-- every answer's headers\n";
foreach ($c->get('/api/files')->withSecurityHeaders()->headers as $name => $value) {
    if ($name !== 'Content-Type') {
        echo "$name: $value\n";
    }
}
?>
--EXPECT--
-- logging in
303 Location: /
moorlantern_console_8099=NONCE.MAC; Path=/; HttpOnly; SameSite=Strict
session cookie works: 200 application/json
-- reads refused
no token, the page                            401 text/plain
no token, its script                          401 text/plain
no token, its style                           401 text/plain
no token, the API                             401 text/plain
wrong token in the address                    401 text/plain
the token in the address of another page      401 text/plain
empty token in the address                    401 text/plain
wrong bearer token                            401 text/plain
a forged session cookie                       401 text/plain
the cookie of another console                 401 text/plain
another host (a name pointed at 127.0.0.1)    421 text/plain
no host                                       421 text/plain
-- reads allowed
bearer token: 200 application/json, starts a session: yes
/: 200 text/html
/assets/app.js: 200 text/javascript
/assets/app.css: 200 text/css
-- writes
all in order                                  200 {"valid":true,"reason":null}
no Origin nor Sec-Fetch-Site (not a browser)  200 {"valid":true,"reason":null}
no CSRF token                                 403 {"error":"a write needs the session cookie and its CSRF token in the header X-Console-CSRF"}
a wrong CSRF token                            403 {"error":"a write needs the session cookie and its CSRF token in the header X-Console-CSRF"}
the CSRF token of another session             403 {"error":"a write needs the session cookie and its CSRF token in the header X-Console-CSRF"}
bearer token and no session                   403 {"error":"a write needs the session cookie and its CSRF token in the header X-Console-CSRF"}
another origin                                403 {"error":"a write from the origin http://evil.example is refused"}
the origin of another port                    403 {"error":"a write from the origin http://127.0.0.1:8100 is refused"}
a cross-site request                          403 {"error":"a write from a cross-site page is refused"}
a same-site request                           403 {"error":"a write from a same-site page is refused"}
a form post                                   415 {"error":"a write must be JSON (Content-Type: application/json)"}
a text body                                   415 {"error":"a write must be JSON (Content-Type: application/json)"}
PUT                                           405 {"error":"method PUT not allowed"}
DELETE                                        405 {"error":"method DELETE not allowed"}
-- the token file
readable by others: 503 text/plain
owner-only again: 200 application/json
mode 600, folder 700
-- every answer's headers
Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'
X-Content-Type-Options: nosniff
X-Frame-Options: DENY
Referrer-Policy: no-referrer
Cross-Origin-Opener-Policy: same-origin
Cross-Origin-Resource-Policy: same-origin
Cache-Control: no-store
