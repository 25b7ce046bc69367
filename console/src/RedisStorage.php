<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\Config;
use Moorlantern\Agent\ConfigError;
use Moorlantern\Agent\RecordedState;
use Moorlantern\Agent\RedisStore;

require_once dirname(__DIR__, 2) . '/agent/src/RedisStore.php';

/**
 * The agent's Redis mode, for a configuration file with "redis": the
 * breakpoints document and its version in PREFIXbreakpoints, the status
 * hashes and claim counters of the fleet, the results stream, read and
 * written as moorlantern-ctl does (RedisStore), so that the console, ctl
 * and other consoles never lose each other's edits.
 *
 * Cursors of results are the stream's ids. The agent's messages are what
 * Redis keeps of them, each host's dropped counts, after the status log
 * beside the configuration file: that of the machine the console runs on,
 * since each server keeps its own.
 *
 * Redis away or slow is a StorageUnavailable, after the store's timeouts.
 */
final class RedisStorage implements Storage
{
    public function __construct(public readonly string $configPath, private readonly RedisStore $store)
    {
    }

    /**
     * The storage of the agent's configuration file: Redis when it has
     * "redis" (the agent's rule), else the file itself.
     *
     * @throws ConfigError for a "redis" that cannot be used here
     */
    public static function orFile(string $configPath): Storage
    {
        $store = RedisStore::forConfig($configPath);
        return $store === null ? new FileStorage($configPath) : new self($configPath, $store);
    }

    public function name(): string
    {
        return $this->configPath;
    }

    public function where(): string
    {
        return $this->store->options->where() . ', key ' . $this->store->breakpointsKey() . " ($this->configPath)";
    }

    public function readBreakpoints(): ?string
    {
        return $this->reach(fn(): ?string => $this->store->readDocument()[0]);
    }

    public function updateBreakpoints(callable $change): array
    {
        return $this->reach(function () use ($change): array {
            try {
                return $this->store->change($change);
            } catch (ConfigError $e) {
                throw new \UnexpectedValueException("{$e->getMessage()}: fix it by hand first");
            }
        });
    }

    public function status(): array
    {
        return $this->reach(function (): array {
            [$text] = $this->store->readDocument();
            $document = $text === null ? [] : json_decode($text, true);
            try {
                $config = Config::fromArray($this->configPath, is_array($document) ? $document : []);
            } catch (ConfigError) {
                return [[], new RecordedState([])]; // BreakpointStatus says why
            }
            [$folded, $recorded] = $this->store->status($config);
            return [$folded, $recorded];
        });
    }

    public function results(?string $cursor, int $limit): array
    {
        return $this->reach(function () use ($cursor, $limit): array {
            $entries = $cursor !== null && RedisStore::isStreamId($cursor) ? $this->store->resultsAfter($cursor, $limit)
                : $this->store->latestResults($limit);
            $records = [];
            foreach ($entries as [$id, $record]) {
                if (isset($record['type'])) {
                    $records[] = ['cursor' => $id, 'record' => $record];
                }
            }
            $last = $entries === [] ? null : end($entries)[0];
            return ['records' => $records, 'next' => $last ?? ($cursor !== null && RedisStore::isStreamId($cursor) ? $cursor : '0-0')];
        });
    }

    public function result(string $cursor): ?array
    {
        if (!RedisStore::isStreamId($cursor)) {
            return null;
        }
        return $this->reach(function () use ($cursor): ?array {
            $record = $this->store->resultAt($cursor);
            return isset($record['type']) ? $record : null;
        });
    }

    public function agentMessages(int $limit): array
    {
        $local = (new FileStorage($this->configPath))->agentMessages($limit);
        $dropped = [];
        foreach (RedisStore::dropped($this->agents()) as [$time, $words]) {
            $dropped[] = date('c', (int) $time) . " error: $words";
        }
        // Both start with the time, as the status log writes it.
        $messages = [...$local, ...$dropped];
        sort($messages, SORT_STRING);
        return array_slice($messages, -$limit);
    }

    /** @return array<string, string> the hash of the hosts' dropped counts */
    private function agents(): array
    {
        return $this->reach(fn(): array => RedisStore::pairs($this->store->call([['HGETALL',
            $this->store->options->key('agents')]])[0]));
    }

    /**
     * Runs $call on Redis; a failure to reach it (or a refusal) as a
     * StorageUnavailable, which the console answers with 503.
     *
     * @template T
     * @param callable(): T $call
     * @return T
     */
    private function reach(callable $call): mixed
    {
        try {
            return $call();
        } catch (\RuntimeException $e) {
            // RedisStore's own failures are plain; a change refused (InvalidBreakpoint) or beaten goes on as it is.
            throw $e::class === \RuntimeException::class ? new StorageUnavailable($e->getMessage(), 0, $e) : $e;
        }
    }
}
