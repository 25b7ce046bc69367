<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * One connection of a request to the Redis of the agent's configuration
 * (its "redis" object, RedisOptions), through the redis extension when it
 * is loaded, else Predis, and never in the application's way:
 *
 * - every call is bounded: connecting by the connect timeout, each read
 *   and write by the read timeout (milliseconds, RedisOptions);
 * - nothing it raises reaches the application: warnings go to a handler of
 *   the agent's, exceptions end here, and a failure is a false result with
 *   the reason in $error, the password never in it;
 * - a failure marks Redis away for the whole host (a marker file in the
 *   cache folder, which every process looks at through the extension's
 *   file signature, once a second per process and without a system call
 *   in between): until a process's version check (once a second, RedisSource)
 *   finds it back, results and claims skip Redis instead of waiting on it.
 *
 * call() takes several commands and makes one round trip with one reply:
 * they go as one script (EVAL of BATCH, their replies back as JSON), since
 * both clients wait the read timeout again for each reply of a pipeline, so
 * that a Redis that stopped answering would hold a request that many times.
 * A reply that is a Redis error is a RedisError in the list, the others as
 * the clients give them (string, integer, list, null). A Redis whose users
 * may not run scripts gets one command per call only.
 */
final class RedisConnection
{
    /**
     * Runs each command of ARGV[1] (a JSON list) and gives the replies as
     * JSON, an error as {"err": message}. One command is the agent's own:
     * [PRUNE_REPORTS, key, before] removes the fields "p:..." of the hash
     * whose report ("t") is older than before, but for the latest.
     */
    public const PRUNE_REPORTS = 'moorlantern:prune-reports';
    private const BATCH = <<<'LUA'
        local function prune(key, before)
            local fields = redis.call('HGETALL', key)
            local latest, latestTime, old = nil, -1, {}
            for i = 1, #fields, 2 do
                if string.sub(fields[i], 1, 2) == 'p:' then
                    local ok, report = pcall(cjson.decode, fields[i + 1])
                    local time = ok and type(report) == 'table' and tonumber(report.t) or 0
                    if time > latestTime then latest, latestTime = fields[i], time end
                    if time < before then old[#old + 1] = fields[i] end
                end
            end
            local removed = 0
            for _, field in ipairs(old) do
                if field ~= latest then redis.call('HDEL', key, field); removed = removed + 1 end
            end
            return removed
        end
        local replies = {}
        for i, command in ipairs(cjson.decode(ARGV[1])) do
            local ok, reply
            if command[1] == 'moorlantern:prune-reports' then
                ok, reply = pcall(prune, command[2], tonumber(command[3]))
            else
                ok, reply = pcall(redis.call, unpack(command))
            end
            if not ok then
                reply = {err = type(reply) == 'table' and reply.err or tostring(reply)}
            elseif type(reply) == 'table' and reply.ok then
                reply = reply.ok
            end
            replies[i] = reply
        end
        return cjson.encode(replies)
        LUA;

    /** @var object|null the client: \Redis or \Predis\Client */
    private ?object $client = null;
    public ?string $error = null;
    /** Whether a call failed on the connection itself (timeout, refused, auth), not a command's error reply. */
    public bool $broken = false;

    /** @var array<string, self> the request's connections, by where they go */
    private static array $shared = [];

    public function __construct(public readonly RedisOptions $options, private readonly bool $marksAway = true)
    {
    }

    /**
     * The request's connection for the options: made once, used by the
     * version check, the claims and the end of the request. One that
     * failed is made again once Redis is no longer away (a worker's
     * request lasts), or at once for $retry (the version check, once a second).
     */
    public static function shared(RedisOptions $options, bool $retry = false): self
    {
        $where = $options->awayMarker;
        $connection = self::$shared[$where] ?? null;
        if ($connection === null || $connection->broken
            && ($retry || moorlantern_debugger_file_signature($options->awayMarker) === false)) {
            $connection = self::$shared[$where] = new self($options);
        }
        return $connection;
    }

    /** Redis is not known to be away on this host (no marker file, as the extension last saw it). */
    public function available(): bool
    {
        return !$this->broken && moorlantern_debugger_file_signature($this->options->awayMarker) === false;
    }

    /**
     * Sends the commands in one round trip and returns their replies, in
     * order; false when the connection failed (its reason in $error), which
     * also marks Redis away. A command's error reply (out of memory, wrong
     * type) is in the list as an RedisError, and $error says the first.
     *
     * @param list<list<string|int|float>> $commands
     * @return list<mixed>|false
     */
    public function call(array $commands): array|false
    {
        if ($this->broken || $commands === []) {
            return $this->broken ? false : [];
        }
        $reporting = error_reporting();
        $warnings = [];
        set_error_handler(static function (int $level, string $message) use ($reporting, &$warnings): bool {
            // Those the client silenced (@) are in its own message; the others say why (a TLS handshake's reason).
            if (error_reporting() === $reporting && count($warnings) < 4) {
                $warnings[] = $message;
            }
            return true;
        });
        try {
            $this->client ??= $this->connect();
            $command = count($commands) === 1 && $commands[0][0] !== self::PRUNE_REPORTS ? $commands[0]
                : ['EVAL', self::BATCH, 0, json_encode($commands,
                JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE)];
            $reply = $this->client instanceof \Redis ? $this->viaExtension($command) : $this->viaPredis($command);
            $replies = $command === $commands[0] ? [$reply] : self::batchReplies($reply, count($commands));
        } catch (\DomainException $e) {
            // Not Redis's fault: the other processes keep using it.
            $this->broken = true;
            $this->error = $e->getMessage();
            return false;
        } catch (\Throwable $e) {
            $this->fail(self::withWarnings($e->getMessage(), $warnings));
            return false;
        } finally {
            restore_error_handler();
        }
        foreach ($replies as $reply) {
            if ($reply instanceof RedisError) {
                $this->error ??= $this->options->redact($reply->message);
            }
        }
        return $replies;
    }

    /**
     * The client's message and the warnings it raised meanwhile, each
     * without its function's name and on one line ("cannot connect to ...:
     * SSL operation failed ... certificate verify failed; Failed to enable
     * crypto"): the clients say only in warnings why TLS failed.
     *
     * @param list<string> $warnings
     */
    private static function withWarnings(string $message, array $warnings): string
    {
        $separator = ': ';
        foreach ($warnings as $warning) {
            $warning = trim((string) preg_replace(['/^[\w\\\\]+(::\w+)?\(\): /', '/\s+/'], ['', ' '], $warning));
            if ($warning !== '' && !str_contains($message, $warning)) {
                $message .= ($message === '' ? '' : $separator) . $warning;
                $separator = '; ';
            }
        }
        return $message;
    }

    /** Closes the connection; a failure on it is said no more. */
    public function close(): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            if ($this->client instanceof \Redis) {
                $this->client->close();
            } elseif ($this->client !== null) {
                $this->client->disconnect();
            }
        } catch (\Throwable) {
        } finally {
            restore_error_handler();
        }
        $this->client = null;
    }

    /** Marks Redis away for this host, from now until a version check finds it back. */
    private function fail(string $message): void
    {
        $this->broken = true;
        $this->error = $this->options->redact($message === '' ? 'no reply' : $message);
        $this->close();
        if ($this->marksAway) {
            self::markAway($this->options);
        }
    }

    public static function markAway(RedisOptions $options): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            if (moorlantern_debugger_file_signature($options->awayMarker) === false) {
                $folder = dirname($options->awayMarker);
                if (!is_dir($folder)) {
                    @mkdir($folder, 0700);
                }
                @touch($options->awayMarker);
                moorlantern_debugger_file_signature($options->awayMarker, $looked, true);
            }
        } finally {
            restore_error_handler();
        }
    }

    /**
     * Redis answered again: every process of the host uses it again from
     * its next look at the marker. True for the one process that removed
     * the marker.
     */
    public static function markBack(RedisOptions $options): bool
    {
        if (moorlantern_debugger_file_signature($options->awayMarker) === false) {
            return false;
        }
        set_error_handler(static fn(): bool => true);
        try {
            // Of the processes that find it back at once, one removes the marker.
            $removed = @unlink($options->awayMarker);
            moorlantern_debugger_file_signature($options->awayMarker, $looked, true);
        } finally {
            restore_error_handler();
        }
        return $removed;
    }

    private function connect(): object
    {
        $o = $this->options;
        if ($o->client === RedisOptions::EXTENSION) {
            $redis = new \Redis();
            $host = $o->socket ?? (($o->tls !== null ? 'tls://' : '') . $o->host);
            $context = $o->tls !== null ? ['stream' => $o->tls] : [];
            $connected = $context === []
                ? $redis->connect($host, $o->socket !== null ? 0 : $o->port, $o->connectTimeout, null, 0, $o->readTimeout)
                : $redis->connect($host, $o->port, $o->connectTimeout, null, 0, $o->readTimeout, $context);
            if (!$connected) {
                throw new \RuntimeException('cannot connect to ' . $o->where());
            }
            if ($o->password !== null && !$redis->auth($o->password)) {
                throw new \RuntimeException('authentication failed: ' . ($redis->getLastError() ?? 'refused'));
            }
            if ($o->database !== 0 && !$redis->select($o->database)) {
                throw new \RuntimeException('cannot select the database ' . $o->database);
            }
            return $redis;
        }
        RedisOptions::loadPredis($o->predis);
        $parameters = ['timeout' => $o->connectTimeout, 'read_write_timeout' => $o->readTimeout];
        if ($o->socket !== null) {
            $parameters += ['scheme' => 'unix', 'path' => $o->socket];
        } else {
            $parameters += ['scheme' => $o->tls !== null ? 'tls' : 'tcp', 'host' => $o->host, 'port' => $o->port];
            if ($o->tls !== null) {
                $parameters['ssl'] = $o->tls;
            }
        }
        if (is_array($o->password)) {
            $parameters += ['username' => $o->password[0], 'password' => $o->password[1]];
        } elseif ($o->password !== null) {
            $parameters['password'] = $o->password;
        }
        if ($o->database !== 0) {
            $parameters['database'] = $o->database;
        }
        $client = new \Predis\Client($parameters, ['exceptions' => false]);
        $client->connect();
        return $client;
    }

    /** The replies of a BATCH, in order; every command the error of the script when it failed as a whole. */
    private static function batchReplies(mixed $reply, int $count): array
    {
        if ($reply instanceof RedisError) {
            return array_fill(0, $count, $reply);
        }
        $decoded = is_string($reply) ? json_decode($reply, true) : null;
        if (!is_array($decoded)) {
            throw new \RuntimeException('unexpected reply to a batch of commands');
        }
        $replies = [];
        for ($i = 0; $i < $count; $i++) {
            $one = $decoded[$i] ?? null;
            $replies[] = match (true) {
                is_array($one) && isset($one['err']) && is_string($one['err']) => new RedisError($one['err']),
                $one === false => null, // a missing value, as the scripts see it
                is_array($one) => array_map(fn($item) => $item === false ? null : $item, $one),
                default => $one,
            };
        }
        return $replies;
    }

    /** One command through the extension. @param list<string|int|float> $command */
    private function viaExtension(array $command): mixed
    {
        $redis = $this->client;
        $redis->clearLastError();
        try {
            $reply = $redis->rawCommand(...array_map('strval', $command));
        } catch (\RedisException $e) {
            // The extension throws for some error replies too (NOPERM, OOM, READONLY): Redis answered,
            // and refused the command. Those alone are its last error; a timeout or a lost connection is not.
            if ($redis->getLastError() === $e->getMessage()) {
                return new RedisError($e->getMessage());
            }
            throw $e;
        }
        if (!$redis->isConnected()) {
            throw new \RuntimeException($redis->getLastError() ?? 'the connection was lost');
        }
        // The extension gives false for an error reply and for a missing
        // value alike; its last error tells which.
        if ($reply === false) {
            $last = $redis->getLastError();
            return $last !== null ? new RedisError($last) : null;
        }
        return $reply;
    }

    /** One command through Predis. @param list<string|int|float> $command */
    private function viaPredis(array $command): mixed
    {
        $reply = $this->client->executeCommand(\Predis\Command\RawCommand::create(...array_map('strval', $command)));
        if ($reply instanceof \Predis\Response\ErrorInterface) {
            return new RedisError($reply->getMessage());
        }
        if ($reply instanceof \Predis\Response\Status) {
            return $reply->getPayload();
        }
        return $reply;
    }
}
