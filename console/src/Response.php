<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * What the console answers. Every response carries the same security
 * headers (see withSecurityHeaders()); data goes out as JSON, which the
 * page puts into the document as text only.
 */
final class Response
{
    /**
     * The page's own files and nothing else: no inline script or style, no
     * frames, no form posts, no other origin.
     */
    public const CONTENT_SECURITY_POLICY = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
        . "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

    /** @param array<string, string> $headers */
    public function __construct(
        public readonly int $status,
        public readonly string $body,
        public readonly array $headers = [],
    ) {
    }

    /** JSON with "<", ">" and "&" escaped: no value reads as markup, whatever reads it. */
    public static function json(mixed $data, int $status = 200): self
    {
        return new self($status, json_encode($data, JSON_HEX_TAG | JSON_HEX_AMP | JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE
            | JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR), ['Content-Type' => 'application/json; charset=utf-8']);
    }

    public static function error(int $status, string $message, array $more = []): self
    {
        return self::json(['error' => $message] + $more, $status);
    }

    /** Plain text, never HTML: what is refused before the page can load says why in words. */
    public static function text(int $status, string $text): self
    {
        return new self($status, $text . "\n", ['Content-Type' => 'text/plain; charset=utf-8']);
    }

    public function with(string $name, string $value): self
    {
        return new self($this->status, $this->body, [$name => $value] + $this->headers);
    }

    public function withSecurityHeaders(): self
    {
        return new self($this->status, $this->body, $this->headers + [
            'Content-Security-Policy' => self::CONTENT_SECURITY_POLICY,
            'X-Content-Type-Options' => 'nosniff',
            'X-Frame-Options' => 'DENY',
            'Referrer-Policy' => 'no-referrer',
            'Cross-Origin-Opener-Policy' => 'same-origin',
            'Cross-Origin-Resource-Policy' => 'same-origin',
            'Cache-Control' => 'no-store',
        ]);
    }

    /** Sends it with PHP's functions (the router). */
    public function send(): void
    {
        http_response_code($this->status);
        foreach ($this->withSecurityHeaders()->headers as $name => $value) {
            header("$name: $value");
        }
        echo $this->body;
    }
}
