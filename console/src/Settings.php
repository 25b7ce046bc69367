<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * How one console runs: the breakpoints file it edits (or the agent's
 * configuration file, whose "redis" says where the breakpoints are), where
 * its token is kept, and the hosts and origins that its pages may be reached under. The
 * launcher (bin/moorlantern-console) passes them to the server in its
 * environment; tests build them by hand.
 */
final class Settings
{
    /**
     * @param list<string> $hosts the Host headers accepted ("127.0.0.1:8099"); the page's origin is http:// and one of them
     * @param list<string> $origins further origins the page may be served under, behind a reverse proxy ("https://debug.example.com")
     */
    public function __construct(
        public readonly string $breakpointsFile,
        public readonly string $tokenFile,
        public readonly array $hosts,
        public readonly array $origins = [],
        public readonly string $cookieName = 'moorlantern_console',
    ) {
    }

    /**
     * Where the breakpoints are: in Redis when the file has "redis", as the
     * agent decides, else the file itself.
     *
     * @throws \Moorlantern\Agent\ConfigError for a "redis" that cannot be used here
     */
    public function storage(): Storage
    {
        return RedisStorage::orFile($this->breakpointsFile);
    }

    public static function fromEnvironment(): self
    {
        $list = static fn(string $name): array => array_values(array_filter(explode(',', (string) getenv($name)), 'strlen'));
        return new self((string) getenv('MOORLANTERN_CONSOLE_BREAKPOINTS'), (string) getenv('MOORLANTERN_CONSOLE_TOKEN_FILE'),
            $list('MOORLANTERN_CONSOLE_HOSTS'), $list('MOORLANTERN_CONSOLE_ORIGINS'),
            (string) (getenv('MOORLANTERN_CONSOLE_COOKIE') ?: 'moorlantern_console'));
    }

    /** @return array<string, string> the environment that fromEnvironment() reads */
    public function environment(): array
    {
        return ['MOORLANTERN_CONSOLE_BREAKPOINTS' => $this->breakpointsFile, 'MOORLANTERN_CONSOLE_TOKEN_FILE' => $this->tokenFile,
            'MOORLANTERN_CONSOLE_HOSTS' => implode(',', $this->hosts), 'MOORLANTERN_CONSOLE_ORIGINS' => implode(',', $this->origins),
            'MOORLANTERN_CONSOLE_COOKIE' => $this->cookieName];
    }
}
