<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** How much of a value the agent writes out. */
final class Limits
{
    /** The limits the breakpoints file may set, by the names it uses, and what each is when it does not. */
    public const DEFAULTS = ['depth' => 4, 'items' => 32, 'string' => 256, 'snapshotBytes' => 65536];

    public const DEFAULT_SECRETS = ['password', 'passwd', 'pwd', 'secret', 'token', 'api_key', 'apikey',
        'authorization', 'auth', 'cookie', 'session', 'private_key', 'credential', 'signature'];

    /** @param list<string> $secrets lower-case parts of names whose values are replaced */
    public function __construct(
        public readonly int $depth = self::DEFAULTS['depth'],
        public readonly int $items = self::DEFAULTS['items'],
        public readonly int $string = self::DEFAULTS['string'],
        public readonly int $snapshotBytes = self::DEFAULTS['snapshotBytes'],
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
