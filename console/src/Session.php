<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/** A browser's session: a nonce, proven by its HMAC under the token; $new when this request starts it. */
final class Session
{
    public function __construct(
        public readonly string $nonce,
        #[\SensitiveParameter] private readonly string $token,
        public readonly bool $new,
    ) {
    }

    public function cookieValue(): string
    {
        return $this->nonce . '.' . hash_hmac('sha256', "session\0$this->nonce", $this->token);
    }

    /** The CSRF token of the session, which its writes send in a header. */
    public function csrf(): string
    {
        return hash_hmac('sha256', "csrf\0$this->nonce", $this->token);
    }
}
