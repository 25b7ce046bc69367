<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** How much of a value the agent writes out, and what it keeps out of the results. */
final class Limits
{
    /** The limits the breakpoints file may set, by the names it uses, and what each is when it does not. */
    public const DEFAULTS = ['depth' => 4, 'items' => 32, 'string' => 256, 'snapshotBytes' => 65536];

    /**
     * Words (or runs of words) of names whose values are replaced: "api_key"
     * stands for the words "api" and "key" in a row, which "apiKey",
     * "API_KEY" and "$config['api-key']" all have.
     */
    public const DEFAULT_SECRETS = ['password', 'passwords', 'passwd', 'pwd', 'pass', 'passphrase', 'secret', 'secrets',
        'token', 'tokens', 'key', 'apikey', 'auth', 'authorization', 'bearer', 'cookie', 'cookies', 'session_id',
        'sessid', 'phpsessid', 'credential', 'credentials', 'signature', 'salt'];

    /** @param list<string> $secrets names (see DEFAULT_SECRETS) whose values are replaced */
    public function __construct(
        public readonly int $depth = self::DEFAULTS['depth'],
        public readonly int $items = self::DEFAULTS['items'],
        public readonly int $string = self::DEFAULTS['string'],
        public readonly int $snapshotBytes = self::DEFAULTS['snapshotBytes'],
        public readonly array $secrets = self::DEFAULT_SECRETS,
        public readonly SecretValues $secretValues = new SecretValues(),
    ) {
    }

    /** Whether the name, taken apart into words, has the words of one of the secrets in a row. */
    public function isSecret(string $name): bool
    {
        $words = self::words($name);
        if ($words === []) {
            return false;
        }
        foreach ($this->secrets as $secret) {
            if (self::hasRun($words, self::words($secret))) {
                return true;
            }
        }
        return false;
    }

    /**
     * The lower-case words of an identifier or expression text: split at
     * anything but letters and digits, between a lower-case letter (or a
     * digit) and an upper-case one, before the last capital of a run of
     * capitals followed by a lower-case letter ("HTTPAuth": "http", "auth"),
     * and between letters and digits ("oauth2Token": "oauth", "2", "token").
     *
     * @return list<string>
     */
    public static function words(string $name): array
    {
        $parts = preg_split('/[^A-Za-z0-9\x80-\xff]+|(?<=[a-z0-9\x80-\xff])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])'
            . '|(?<=[A-Za-z])(?=[0-9])|(?<=[0-9])(?=[A-Za-z])/', $name, -1, PREG_SPLIT_NO_EMPTY);
        return $parts === false ? [] : array_map('strtolower', $parts);
    }

    /**
     * $run appears in $words at consecutive places.
     *
     * @param list<string> $words
     * @param list<string> $run
     */
    private static function hasRun(array $words, array $run): bool
    {
        $length = count($run);
        if ($length === 0) {
            return false;
        }
        for ($start = 0; $start + $length <= count($words); $start++) {
            for ($i = 0; $i < $length; $i++) {
                $word = $words[$start + $i];
                if ($word !== $run[$i]) {
                    continue 2;
                }
            }
            return true;
        }
        return false;
    }
}
