<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** How much of a value the agent writes out. */
final class Limits
{
    public const DEFAULT_SECRETS = ['password', 'passwd', 'pwd', 'secret', 'token', 'api_key', 'apikey',
        'authorization', 'auth', 'cookie', 'session', 'private_key', 'credential', 'signature'];

    /** @param list<string> $secrets lower-case parts of names whose values are replaced */
    public function __construct(
        public readonly int $depth = 4,
        public readonly int $items = 32,
        public readonly int $string = 256,
        public readonly int $snapshotBytes = 65536,
        public readonly array $secrets = self::DEFAULT_SECRETS,
    ) {
    }

    public function isSecret(string $name): bool
    {
        $name = strtolower($name);
        foreach ($this->secrets as $secret) {
            if ($secret !== '' && str_contains($name, $secret)) {
                return true;
            }
        }
        return false;
    }
}
