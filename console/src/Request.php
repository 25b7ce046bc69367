<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/** One HTTP request as the console sees it: built from PHP's globals by the router, or by hand in tests. */
final class Request
{
    /**
     * @param array<string, string> $query
     * @param array<string, string> $headers by lower-case name
     * @param array<string, string> $cookies
     */
    public function __construct(
        public readonly string $method,
        public readonly string $path,
        public readonly array $query = [],
        public readonly array $headers = [],
        public readonly array $cookies = [],
        public readonly string $body = '',
        /** Served over HTTPS: the server says so (its HTTPS variable). */
        public readonly bool $https = false,
    ) {
    }

    public static function fromGlobals(): self
    {
        $headers = [];
        foreach ($_SERVER as $name => $value) {
            if (is_string($value) && str_starts_with((string) $name, 'HTTP_')) {
                $headers[strtolower(str_replace('_', '-', substr((string) $name, 5)))] = $value;
            }
        }
        if (isset($_SERVER['CONTENT_TYPE'])) {
            $headers['content-type'] = (string) $_SERVER['CONTENT_TYPE'];
        }
        $uri = (string) ($_SERVER['REQUEST_URI'] ?? '/');
        $path = rawurldecode((string) parse_url($uri, PHP_URL_PATH));
        $query = [];
        parse_str((string) parse_url($uri, PHP_URL_QUERY), $query);
        return new self((string) ($_SERVER['REQUEST_METHOD'] ?? 'GET'), $path,
            array_filter($query, 'is_string'), $headers, array_filter($_COOKIE, 'is_string'),
            (string) file_get_contents('php://input'), !in_array(strtolower((string) ($_SERVER['HTTPS'] ?? '')), ['', 'off'], true));
    }

    public function header(string $name): ?string
    {
        return $this->headers[strtolower($name)] ?? null;
    }

    /** The body as a JSON object, or null when it is none. */
    public function json(): ?array
    {
        $data = json_decode($this->body, true);
        return is_array($data) && (!array_is_list($data) || $data === []) ? $data : null;
    }
}
