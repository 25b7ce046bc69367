<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * Who may use the console, checked before anything else of every request
 * (the page's own files too):
 *
 * - the Host must be one the console serves under (a page of another site
 *   whose name was made to point at 127.0.0.1 gets nothing);
 * - the token: once, in the address (`/?token=...`), which sets a session
 *   cookie (HttpOnly, SameSite=Strict, Secure over HTTPS) and sends the
 *   browser on to `/` without it; or in an `Authorization: Bearer` header
 *   (a reverse proxy in front of the console, scripts). A session cookie
 *   is a random nonce and its HMAC under the token: no state is kept, and
 *   a new token ends every session;
 * - a write (POST) also needs the session's CSRF token, the HMAC of its
 *   nonce under the token for another purpose, in the header
 *   X-Console-CSRF; a JSON body; an Origin, when the browser sends one,
 *   of the console's own; and Sec-Fetch-Site, when sent, "same-origin".
 *   Another site can neither read the CSRF token nor send the header.
 */
final class Access
{
    public const CSRF_HEADER = 'x-console-csrf';

    public function __construct(private readonly Settings $settings)
    {
    }

    /**
     * The session of an allowed request, or the response that refuses it
     * (or, for a token in the address, the one that logs in).
     */
    public function check(Request $request): Session|Response
    {
        $host = $request->header('host') ?? '';
        if (!in_array(strtolower($host), $this->hosts(), true)) {
            return Response::text(421, 'This console is not served under that host name.');
        }
        $token = Token::read($this->settings->tokenFile);
        if ($token === null) {
            return Response::text(503, 'The console has no usable token file: start it again.');
        }
        if (array_key_exists('token', $request->query)) {
            return $this->logIn($request, $token);
        }
        $session = $this->session($request, $token);
        $bearer = $this->bearer($request);
        if ($session === null && ($bearer === null || !hash_equals($token, $bearer))) {
            return Response::text(401, 'This console needs its token: open the address with ?token= that its start printed, '
                . 'or send the header "Authorization: Bearer TOKEN".');
        }
        $fresh = $session === null;
        $session ??= new Session(bin2hex(random_bytes(16)), $token, true);
        if ($request->method === 'GET' || $request->method === 'HEAD') {
            return $session;
        }
        if ($request->method !== 'POST') {
            return Response::error(405, "method $request->method not allowed");
        }
        return $this->writeAllowed($request, $session, $fresh) ?? $session;
    }

    /**
     * The Set-Cookie value that keeps the session in the browser: Secure
     * too when the page is served over HTTPS, by the console's server or by
     * the reverse proxy of an https:// origin, so that the browser never
     * sends it over plain HTTP.
     */
    public function cookie(Session $session, Request $request): string
    {
        $secure = $request->https || array_filter($this->settings->origins,
            fn(string $origin): bool => str_starts_with(strtolower($origin), 'https://')) !== [];
        return $this->settings->cookieName . '=' . $session->cookieValue() . '; Path=/; HttpOnly; SameSite=Strict'
            . ($secure ? '; Secure' : '');
    }

    private function logIn(Request $request, string $token): Response
    {
        $given = $request->query['token'];
        if ($request->method !== 'GET' || $request->path !== '/' || !hash_equals($token, $given)) {
            return Response::text(401, 'Wrong token: open the address that the console printed at its start.');
        }
        $session = new Session(bin2hex(random_bytes(16)), $token, true);
        return (new Response(303, '', ['Location' => '/', 'Content-Type' => 'text/plain; charset=utf-8']))->with('Set-Cookie', $this->cookie($session, $request));
    }

    private function session(Request $request, string $token): ?Session
    {
        $value = $request->cookies[$this->settings->cookieName] ?? null;
        if ($value === null || !preg_match('/^([0-9a-f]{32})\.([0-9a-f]{64})$/', $value, $m)) {
            return null;
        }
        $session = new Session($m[1], $token, false);
        return hash_equals($session->cookieValue(), $value) ? $session : null;
    }

    private function bearer(Request $request): ?string
    {
        $header = $request->header('authorization') ?? '';
        return preg_match('/^Bearer\s+(\S+)\s*$/i', $header, $m) ? $m[1] : null;
    }

    private function writeAllowed(Request $request, Session $session, bool $fresh): ?Response
    {
        $csrf = $request->header(self::CSRF_HEADER) ?? '';
        if ($fresh || !hash_equals($session->csrf(), $csrf)) {
            return Response::error(403, 'a write needs the session cookie and its CSRF token in the header X-Console-CSRF');
        }
        $origin = $request->header('origin');
        if ($origin !== null && !in_array(strtolower(rtrim($origin, '/')), $this->origins($request), true)) {
            return Response::error(403, "a write from the origin $origin is refused");
        }
        $site = $request->header('sec-fetch-site');
        if ($site !== null && $site !== 'same-origin') {
            return Response::error(403, "a write from a $site page is refused");
        }
        if (!str_starts_with(strtolower($request->header('content-type') ?? ''), 'application/json')) {
            return Response::error(415, 'a write must be JSON (Content-Type: application/json)');
        }
        return null;
    }

    /** @return list<string> */
    private function hosts(): array
    {
        $hosts = array_map('strtolower', $this->settings->hosts);
        foreach ($this->settings->origins as $origin) {
            $host = parse_url($origin, PHP_URL_HOST);
            if (is_string($host)) {
                $port = parse_url($origin, PHP_URL_PORT);
                $hosts[] = strtolower($host . ($port !== null ? ":$port" : ''));
            }
        }
        return $hosts;
    }

    /** @return list<string> */
    private function origins(Request $request): array
    {
        return [...array_map(fn(string $o): string => strtolower(rtrim($o, '/')), $this->settings->origins),
            ($request->https ? 'https://' : 'http://') . strtolower($request->header('host') ?? '')];
    }
}
