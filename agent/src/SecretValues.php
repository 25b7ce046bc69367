<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Finds what looks like a credential inside a string, whatever its name,
 * and replaces it with "[redacted]": the kinds of KINDS that the breakpoints
 * file asks for (all of them unless it says otherwise), then its own
 * patterns. Only the credential is replaced, so that the rest of the text
 * (a URL's host, a header's scheme) still reads.
 */
final class SecretValues
{
    public const REDACTED = '[redacted]';

    /** The kinds, by the names the breakpoints file uses. */
    public const KINDS = ['privateKey', 'jwt', 'authorization', 'password', 'token'];

    /** A run of token characters is a token when it is this long at least... */
    private const TOKEN_LENGTH = 20;
    /** ...changes between lower case, upper case, digits and the rest this often (per character)... */
    private const TOKEN_CHANGES = 0.25;
    /** ...and has at least this many bits of entropy per character. */
    private const TOKEN_ENTROPY = 3.0;

    private const PATTERNS = [
        // A PEM block, to its end or to the end of what was kept.
        'privateKey' => ['/-----BEGIN[A-Z ]*PRIVATE KEY(?: BLOCK)?-----(?:.*?-----END[A-Z ]*PRIVATE KEY(?: BLOCK)?-----|.*)/s', self::REDACTED],
        'jwt' => ['/\beyJ[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]{4,}\.[A-Za-z0-9_-]*/', self::REDACTED],
        'authorization' => [
            // A header line, and a scheme's credentials wherever they are.
            '/\b((?:proxy-)?authorization["\']?\s*[:=]\s*)[^\r\n]+/i' => '$1' . self::REDACTED,
            '/\b((?:Basic|Bearer|Negotiate|NTLM|OAuth|Token)\s+)[A-Za-z0-9._~+\/=-]{8,}/' => '$1' . self::REDACTED,
            '/\b(Digest\s+)[^\r\n]+/' => '$1' . self::REDACTED,
        ],
        // Keys of well-known forms that mix their characters too little to look random.
        'token' => ['/\b(?:AKIA|ASIA)[0-9A-Z]{16}\b/', self::REDACTED],
        'password' => [
            // The password of a URL or DSN's user information: scheme://user:PASSWORD@host.
            '/\b([a-z][a-z0-9+.-]*:\/\/[^\s:\/@]*:)[^\s@\/]+@/i' => '$1' . self::REDACTED . '@',
            // password=..., "api_key": "...", PDO's "...;password=...".
            '/\b((?:password|passwd|pwd|pass|passphrase|secret|client_secret|token|access_token|refresh_token|api_?key)'
                . '["\']?\s*[=:]\s*)("[^"]*"|\'[^\']*\'|[^\s;&,"\'}]+)/i' => '$1' . self::REDACTED,
        ],
    ];

    /** @var array<string, string> pattern => replacement, in the order they are applied */
    private readonly array $replacements;

    /**
     * @param list<string> $kinds names of KINDS
     * @param list<string> $patterns regular expressions of the breakpoints file, checked by Config
     */
    public function __construct(public readonly array $kinds = self::KINDS, public readonly array $patterns = [])
    {
        $replacements = [];
        foreach (self::PATTERNS as $kind => $rules) {
            if (in_array($kind, $kinds, true)) {
                $replacements += is_string($rules[0] ?? null) ? [$rules[0] => $rules[1]] : $rules;
            }
        }
        foreach ($patterns as $pattern) {
            $replacements[$pattern] = self::REDACTED;
        }
        $this->replacements = $replacements;
    }

    /** The text with every credential found replaced. */
    public function redact(string $text): string
    {
        if ($text === '') {
            return $text;
        }
        foreach ($this->replacements as $pattern => $replacement) {
            $text = preg_replace($pattern, $replacement, $text) ?? self::REDACTED;
        }
        if (in_array('token', $this->kinds, true) && strlen($text) >= self::TOKEN_LENGTH) {
            $text = preg_replace_callback('/[A-Za-z0-9+_-]{' . self::TOKEN_LENGTH . ',}={0,2}/',
                static fn(array $run): string => self::looksLikeToken($run[0]) ? self::REDACTED : $run[0], $text)
                ?? self::REDACTED;
        }
        return $text;
    }

    /**
     * A run of letters, digits and "+_-=" that mixes its kinds of characters
     * as random ones do: keys, hashes, session ids, base64. Words joined by
     * "-" or "_", numbers and dates change kind too seldom.
     */
    public static function looksLikeToken(string $run): bool
    {
        if (strcspn($run, '0123456789') === strlen($run)) {
            return false;
        }
        $length = strlen($run);
        $changes = 0;
        $previous = null;
        for ($i = 0; $i < $length; $i++) {
            $c = $run[$i];
            // Not ctype_*(): the ctype extension may be missing.
            $kind = $c >= 'a' && $c <= 'z' ? 0 : ($c >= 'A' && $c <= 'Z' ? 1 : ($c >= '0' && $c <= '9' ? 2 : 3));
            $changes += $previous !== null && $kind !== $previous ? 1 : 0;
            $previous = $kind;
        }
        if ($changes < self::TOKEN_CHANGES * $length) {
            return false;
        }
        $entropy = 0.0;
        foreach (count_chars($run, 1) as $count) {
            $p = $count / $length;
            $entropy -= $p * log($p, 2);
        }
        return $entropy >= self::TOKEN_ENTROPY;
    }

    /** Whether the pattern is a regular expression PCRE accepts; its message when it is not. */
    public static function patternError(string $pattern): ?string
    {
        $error = null;
        set_error_handler(static function (int $level, string $message) use (&$error): bool {
            $error = preg_replace('/^preg_match\(\): /', '', $message);
            return true;
        });
        try {
            $valid = preg_match($pattern, '') !== false;
        } finally {
            restore_error_handler();
        }
        return $valid ? null : ($error ?? preg_last_error_msg());
    }
}
