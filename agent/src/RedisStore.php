<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The agent's keys in Redis as the tools that people use read and write
 * them (moorlantern-ctl, the web console), never a request: the breakpoints
 * document and its version, the status hashes folded as StatusFolder::read()
 * folds the status folder, the claim counters as the captures recorded, the
 * results stream and what the hosts dropped.
 *
 * The document and its version change together, by a script that writes
 * them only if the version is still the one read (EVAL), so that two people
 * placing breakpoints at once both get theirs; a process of the fleet sees
 * the new version within a second (RedisSource).
 *
 * Every call waits at most TIMEOUT_SECONDS to connect and as long for its
 * reply; a failure is a RuntimeException saying where Redis is and why,
 * the password never in it. A connection that failed is made again by the
 * next call.
 */
final class RedisStore
{
    /** A person waits on these calls, not a request. */
    public const TIMEOUT_SECONDS = 2.0;
    /** Writes of a change that another one beat, before giving up. */
    public const CHANGE_ATTEMPTS = 10;
    private const SET_IF_VERSION = <<<'LUA'
        if (redis.call('HGET', KEYS[1], 'version') or '') ~= ARGV[1] then return 0 end
        redis.call('HSET', KEYS[1], 'version', ARGV[2], 'document', ARGV[3])
        return 1
        LUA;

    private ?RedisConnection $connection = null;

    public function __construct(public readonly RedisOptions $options)
    {
    }

    /**
     * The store of the agent's configuration file when it has "redis" (the
     * rule of the agent, RedisSource::configured()), with the timeouts of a
     * person's wait; null in the file mode. The "client" the servers use is
     * this PHP's when it has it, else the one it has: a tool's PHP need not
     * load the redis extension.
     *
     * @throws ConfigError for a "redis" that cannot be used, or one beside "breakpoints"
     */
    public static function forConfig(string $configPath): ?self
    {
        $text = @file_get_contents($configPath);
        $data = is_string($text) ? json_decode($text, true) : null;
        if (($data['redis']['client'] ?? null) === RedisOptions::EXTENSION && !extension_loaded('redis')) {
            unset($data['redis']['client']);
            $text = json_encode($data);
        }
        $redis = RedisSource::configured($configPath, $text);
        return $redis === null ? null : new self(RedisOptions::fromCompiled(['connectTimeout' => self::TIMEOUT_SECONDS,
            'readTimeout' => self::TIMEOUT_SECONDS] + $redis['options']));
    }

    public function breakpointsKey(): string
    {
        return $this->options->key('breakpoints');
    }

    /**
     * The document's text (null when there is none yet) and its version
     * ("" for none).
     *
     * @return array{?string, string}
     */
    public function readDocument(): array
    {
        $reply = $this->call([['HMGET', $this->breakpointsKey(), 'version', 'document']])[0];
        [$version, $text] = array_pad(is_array($reply) ? array_values($reply) : [], 2, null);
        return [is_string($text) ? $text : null, is_string($version) || is_int($version) ? (string) $version : ''];
    }

    /**
     * The document decoded ([] when there is none) and its version.
     *
     * @return array{array, string}
     * @throws ConfigError when the document is not a JSON object
     */
    public function document(): array
    {
        [$text, $version] = $this->readDocument();
        $document = $text === null ? [] : json_decode($text, true);
        if (!is_array($document)) {
            throw new ConfigError('the document of Redis key ' . $this->breakpointsKey() . ' is not a JSON object');
        }
        return [$document, $version];
    }

    /** Writes the document with the next version if the version is still $version; false when another change came first. */
    public function writeIfVersion(array $document, string $version): bool
    {
        $text = json_encode($document, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE) . "\n";
        $replies = $this->call([['EVAL', self::SET_IF_VERSION, '1', $this->breakpointsKey(), $version,
            (string) ((int) $version + 1), $text]]);
        return $replies[0] === 1;
    }

    /**
     * Applies $change to the document and writes what it returns with a new
     * version; again from the document as it is then when another change
     * came first, after a short wait. What $change throws leaves the
     * document as it is.
     *
     * @param callable(array): array $change
     * @return array the document written
     * @throws \UnexpectedValueException when other changes came first CHANGE_ATTEMPTS times
     */
    public function change(callable $change): array
    {
        for ($try = 0; $try < self::CHANGE_ATTEMPTS; $try++) {
            [$document, $version] = $this->document();
            $next = $change($document);
            try {
                $written = $this->writeIfVersion($next, $version);
            } catch (\RuntimeException $e) {
                // Sent, maybe run: the script writes the document and its version together or not at all.
                throw new \RuntimeException($e->getMessage() . '; the change was sent, and is in Redis whole if it '
                    . 'ran, else not at all: look before making it again', 0, $e);
            }
            if ($written) {
                return $next;
            }
            // Writers that keep meeting take turns: each waits a little, at random, longer after each loss.
            usleep(random_int(1000, 5000) * ($try + 1));
        }
        throw new \UnexpectedValueException('the breakpoints in ' . $this->options->where() . ' changed under each of '
            . self::CHANGE_ATTEMPTS . ' attempts; nothing was written: try again');
    }

    /**
     * How the breakpoints of $config fare across the fleet, shaped as the
     * status folder's (StatusFolder::read()), the captures of its snapshots
     * from their claim counters, and the hash of the hosts' dropped counts.
     *
     * @return array{array, RecordedState, array<string, string>}
     */
    public function status(Config $config): array
    {
        $commands = [];
        foreach ($config->breakpoints as $breakpoint) {
            $commands[] = ['HGETALL', $this->options->key('status:' . $breakpoint->statusKey())];
        }
        foreach ($config->breakpoints as $breakpoint) {
            $commands[] = ['GET', RedisClaims::counterKey($this->options, $breakpoint->key(), $breakpoint->fingerprint())];
        }
        $commands[] = ['HGETALL', $this->options->key('agents')];
        $replies = $this->call($commands);
        $folded = [];
        $captured = [];
        $count = count($config->breakpoints);
        foreach ($config->breakpoints as $i => $breakpoint) {
            $entry = self::folded(self::pairs($replies[$i]));
            if ($entry !== null) {
                $folded[$breakpoint->statusKey()] = $entry;
            }
            if ($breakpoint->type === BreakpointType::Snapshot) {
                $captured[$breakpoint->key()] = ['fingerprint' => $breakpoint->fingerprint(),
                    'count' => min((int) $replies[$count + $i], $breakpoint->hits)];
            }
        }
        return [$folded, new RecordedState(['captured' => $captured]), self::pairs($replies[2 * $count])];
    }

    /**
     * What each host dropped while Redis was away or refused it, as the
     * hash PREFIXagents has it, in words, oldest report first.
     *
     * @param array<string, string> $agents
     * @return list<array{float, string}> the time of the report and the words
     */
    public static function dropped(array $agents): array
    {
        $said = [];
        foreach ($agents as $field => $value) {
            if (str_starts_with((string) $field, 'droppedResults:')) {
                $host = substr((string) $field, strlen('droppedResults:'));
                $until = (float) ($agents["droppedUntil:$host"] ?? 0);
                $said[] = [$until, "host $host: " . number_format((int) $value) . ' results and '
                    . number_format((int) ($agents["droppedStatus:$host"] ?? 0))
                    . ' status lines dropped while Redis was away or refused them (last reported '
                    . date('Y-m-d H:i:s', (int) $until) . ')'];
            }
        }
        usort($said, fn(array $a, array $b): int => $a[0] <=> $b[0]);
        return $said;
    }

    /**
     * The latest $count entries of the results stream, oldest first, each
     * as its id and its record (the results file's line, decoded).
     *
     * @return list<array{string, array}>
     */
    public function latestResults(int $count): array
    {
        $entries = $this->call([['XREVRANGE', $this->options->key('results'), '+', '-', 'COUNT', (string) $count]])[0];
        return array_reverse(self::records($entries));
    }

    /**
     * At most $count entries after the id $after, oldest first.
     *
     * @return list<array{string, array}>
     */
    public function resultsAfter(string $after, int $count): array
    {
        return self::records($this->call([['XRANGE', $this->options->key('results'), "($after", '+', 'COUNT',
            (string) $count]])[0]);
    }

    /** The record of the entry $id, or null when the stream has none (trimmed since). */
    public function resultAt(string $id): ?array
    {
        $found = self::records($this->call([['XRANGE', $this->options->key('results'), $id, $id]])[0]);
        return $found[0][1] ?? null;
    }

    /** A stream id as XADD makes them ("1766700000000-0"). */
    public static function isStreamId(string $id): bool
    {
        return (bool) preg_match('/^[0-9]{1,20}-[0-9]{1,20}$/', $id);
    }

    /** @return list<array{string, array}> the entries of an XRANGE-like reply */
    public static function records(mixed $entries): array
    {
        $records = [];
        foreach (is_array($entries) ? $entries : [] as $entry) {
            if (is_array($entry) && count($entry) === 2) {
                [$id, $fields] = array_values($entry);
                $record = json_decode(RedisRequestEnd::line(self::pairs($fields)), true);
                $records[] = [(string) $id, is_array($record) ? $record : []];
            }
        }
        return $records;
    }

    /**
     * Sends the commands in one round trip; their replies.
     *
     * @param list<list<string|int|float>> $commands
     * @return list<mixed>
     * @throws \RuntimeException when Redis cannot be reached or refuses one of them
     */
    public function call(array $commands): array
    {
        if ($this->connection === null || $this->connection->broken) {
            $this->connection = new RedisConnection($this->options, false);
        }
        $replies = $this->connection->call($commands);
        if ($replies === false) {
            throw new \RuntimeException($this->options->where() . ' cannot be used: ' . ($this->connection->error ?? 'no reply'));
        }
        foreach ($replies as $reply) {
            if ($reply instanceof RedisError) {
                throw new \RuntimeException($this->options->where() . ' refused: ' . $this->options->redact($reply->message));
            }
        }
        return $replies;
    }

    /** A flat list of fields and values (HGETALL's reply) as an array. */
    public static function pairs(mixed $reply): array
    {
        $pairs = [];
        $list = is_array($reply) ? array_values($reply) : [];
        if ($list !== [] && !array_is_list($reply)) {
            return $reply; // a client that gave the hash as it is
        }
        for ($i = 0; $i + 1 < count($list); $i += 2) {
            $pairs[(string) $list[$i]] = $list[$i + 1];
        }
        return $pairs;
    }

    /** A breakpoint's status hash as StatusFolder::read() gives a breakpoint's entry (what Viewer shows). */
    public static function folded(array $hash): ?array
    {
        if ($hash === []) {
            return null;
        }
        $entry = ['n' => array_fill(0, count(StatusFolder::COUNTS), 0), 'seen' => (float) ($hash['seen'] ?? 0),
            'hit' => isset($hash['hit']) ? (float) $hash['hit'] : null, 'p' => []];
        foreach ($hash as $field => $value) {
            $field = (string) $field;
            if (str_starts_with($field, 'n:')) {
                $entry['n'][(int) substr($field, 2)] = (int) $value;
            } elseif (str_starts_with($field, 'p:') && is_array($report = json_decode((string) $value, true))) {
                $entry['p'][substr($field, 2)] = $report;
            }
        }
        return $entry;
    }
}
