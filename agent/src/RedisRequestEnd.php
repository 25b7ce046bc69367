<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The end of a request in the Redis mode (RequestLifecycle hands it over):
 * its results go to the stream PREFIXresults, one entry per snapshot or log
 * message (XADD with MAXLEN ~ resultsMaxLength), with the fields of the
 * results file's records (a value that is not a string or a number, the
 * snapshot say, as JSON); how its breakpoints fared to the status hashes;
 * all in one pipelined round trip.
 *
 * The status of a breakpoint is the hash PREFIXstatus:TYPE:ID FINGERPRINT:
 * "n:0" ... "n:7" the totals of StatusFolder::COUNTS across the fleet,
 * "seen" and "hit" the latest times, and "p:HOST.PID" each process's latest
 * report as the status folder's lines have it ({"t", "s", "l", "in", "r",
 * "h"}), kept a day after the process's last one; it expires a week after
 * its last write. The hash PREFIXagents has, per host,
 * "droppedResults:HOST" and "droppedStatus:HOST" (the results and status
 * lines that could not be written while Redis was away or refused them) and
 * "droppedUntil:HOST", when they were last reported.
 *
 * With Redis away nothing is sent: what would have been is counted
 * (RedisReports::drop()) and reported once Redis is back.
 */
final class RedisRequestEnd
{
    public const STATUS_TTL_SECONDS = 7 * 86400;
    /** A process's report stays this long after its last one. */
    public const REPORTS_KEPT_SECONDS = 86400;

    private readonly RedisOptions $options;
    private ?Config $config = null;

    public function __construct(private readonly Agent $request)
    {
        $this->options = RedisOptions::fromCompiled($request->compiled['redis']['options']);
    }

    private function config(): Config
    {
        return $this->config ??= $this->request->config();
    }

    public function finish(): void
    {
        $this->quietly(function (): void {
            $results = $this->request->collected ? $this->resultCommands() : [];
            $this->reportSkippedClaims();
            self::send($this->request->path, $this->options, $results, $this->statusCommands());
        });
    }

    /** A worker's results so far (Agent::writeCollected()), let go then; its status goes apart (sendStatus()). */
    public function writeCollected(): void
    {
        $this->quietly(function (): void {
            $results = $this->request->collected ? $this->resultCommands() : [];
            $this->reportSkippedClaims();
            self::send($this->request->path, $this->options, $results, []);
        });
    }

    /** A status line of a worker's units (RequestLifecycle::appendStatus()), to Redis. */
    public static function sendStatus(string $path, RedisOptions $options, array $entries): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            self::send($path, $options, [], self::commandsOf($options, $entries));
        } catch (\Throwable $e) {
            StatusLog::beside($path)->write('error', 'writing to Redis failed: ' . $options->redact($e->getMessage()));
        } finally {
            restore_error_handler();
        }
    }

    private function quietly(callable $write): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $write();
        } catch (\Throwable $e) {
            StatusLog::beside($this->request->path)->write('error', 'writing to Redis failed: '
                . $this->options->redact($e->getMessage()));
        } finally {
            restore_error_handler();
        }
    }

    /** @return list<list<string>> one XADD per record */
    private function resultCommands(): array
    {
        $commands = [];
        // One record a line: JSON has no raw newline.
        foreach (array_filter(explode("\n", ResultRecords::ofRequest($this->request, $this->config()))) as $line) {
            $commands[] = ['XADD', $this->options->key('results'), 'MAXLEN', '~', (string) $this->options->resultsMaxLength,
                '*', ...self::fields($line)];
        }
        return $commands;
    }

    /**
     * The record's fields, in order, as field and value: strings and
     * numbers as they are, anything else as JSON.
     *
     * @return list<string>
     */
    public static function fields(string $line): array
    {
        $fields = [];
        foreach (json_decode($line, true) ?? [] as $name => $value) {
            $fields[] = (string) $name;
            $fields[] = is_string($value) ? $value : (is_int($value) || is_float($value) ? json_encode($value)
                : json_encode($value, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE));
        }
        return $fields;
    }

    /**
     * A stream entry's fields back as the results file's line (for the
     * viewer): the fields that are JSON decoded, the others as they are.
     */
    public static function line(array $fields): string
    {
        $record = [];
        foreach ($fields as $name => $value) {
            $record[$name] = match ($name) {
                'time' => (float) $value,
                'pid', 'line' => (int) $value,
                'snapshot', 'expressionErrors' => json_decode((string) $value, true),
                default => $value,
            };
        }
        return json_encode($record, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE) . "\n";
    }

    /**
     * This request's status, as the status folder's line would have it,
     * when it is due (a breakpoint was hit, or the first request of the
     * process in a second): the counts added to the totals, the process's
     * latest report replaced.
     *
     * @return list<list<string>>
     */
    private function statusCommands(): array
    {
        if (!function_exists('moorlantern_debugger_breakpoint_status') || !$this->request->registeredStatusKeys()) {
            return [];
        }
        // A worker's units since its last status line are in it too.
        $entries = WorkerUnits::statusEntries($this->request, moorlantern_debugger_breakpoint_status());
        if ($entries === [] || !StatusReport::hasHits($entries) && !$this->request->looked) {
            return [];
        }
        return self::commandsOf($this->options, $entries);
    }

    /**
     * The commands of a status line's entries: each breakpoint's counts
     * added to its totals, this process's report replaced.
     *
     * @param array<string, array> $entries as StatusReport::entries() gives them
     * @return list<list<string>>
     */
    private static function commandsOf(RedisOptions $options, array $entries): array
    {
        if (StatusReport::anyNotCompiled($entries)) {
            $entries = StatusReport::addHints($entries, get_included_files());
        }
        $time = (string) round(microtime(true), 3);
        $process = StatusFolder::processName();
        $commands = [];
        foreach ($entries as $statusKey => $entry) {
            $key = $options->key("status:$statusKey");
            $counts = $entry['n'] ?? null;
            unset($entry['n']);
            $report = json_encode(['t' => (float) $time] + $entry, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE
                | JSON_INVALID_UTF8_SUBSTITUTE);
            $commands[] = ['HSET', $key, "p:$process", $report, 'seen', $time, ...($counts ? ['hit', $time] : [])];
            foreach ($counts ?? [] as $i => $count) {
                if ($count !== 0) {
                    $commands[] = ['HINCRBY', $key, "n:$i", (string) $count];
                }
            }
            $commands[] = ['EXPIRE', $key, (string) self::STATUS_TTL_SECONDS];
            // Processes come and go (a pool's workers are replaced): each new one removes the reports of
            // processes silent for a day, so that a hash holds about a day's processes.
            if (!function_exists('moorlantern_debugger_first_in_process')
                || moorlantern_debugger_first_in_process("moorlantern_agent:redis-pruned:$key")) {
                $commands[] = [RedisConnection::PRUNE_REPORTS, $key, (string) ((int) $time - self::REPORTS_KEPT_SECONDS)];
            }
        }
        return $commands;
    }

    /** Captures skipped because the claim could not be made: said in the status log, as the file mode says them. */
    private function reportSkippedClaims(): void
    {
        foreach (RedisClaims::takeSeen() as $key => [$verdict, , $refusal]) {
            if ($verdict !== CaptureClaim::Unavailable) {
                continue;
            }
            $id = substr($key, strlen(BreakpointType::Snapshot->value) + 1);
            RedisReports::skipped($this->request->path, $this->options, "snapshot \"$id\" not captured: "
                . ($refusal === null ? 'its claim could not be made in ' . $this->options->where()
                    : $this->options->where() . " refused its claim: $refusal"));
        }
    }

    /**
     * One round trip for everything, with what was dropped on this host
     * before; what cannot be sent is counted as dropped.
     *
     * @param list<list<string>> $results
     * @param list<list<string>> $status
     */
    private static function send(string $path, RedisOptions $options, array $results, array $status): void
    {
        if ($results === [] && $status === []) {
            return;
        }
        $connection = RedisConnection::shared($options);
        if (!$connection->available()) {
            RedisReports::drop($options, count($results), $status !== [] ? 1 : 0);
            return;
        }
        $dropped = RedisReports::takeDropped($options);
        $host = preg_replace('/[^A-Za-z0-9-]/', '_', (string) gethostname());
        $agents = $dropped === null ? [] : [
            ['HINCRBY', $options->key('agents'), "droppedResults:$host", (string) $dropped['results']],
            ['HINCRBY', $options->key('agents'), "droppedStatus:$host", (string) $dropped['statusLines']],
            ['HSET', $options->key('agents'), "droppedUntil:$host", (string) round(microtime(true), 3)],
        ];
        $replies = $connection->call([...$results, ...$status, ...$agents]);
        if ($replies === false) {
            RedisReports::away($path, $options, $connection->error ?? 'no reply');
            RedisReports::drop($options, count($results) + ($dropped['results'] ?? 0),
                ($status !== [] ? 1 : 0) + ($dropped['statusLines'] ?? 0));
            return;
        }
        $refusedResults = $refusedStatus = $refusedDropped = 0;
        foreach ($replies as $i => $reply) {
            if ($reply instanceof RedisError) {
                match (true) {
                    $i < count($results) => $refusedResults++,
                    $i < count($results) + count($status) => $refusedStatus = 1,
                    default => $refusedDropped = 1,
                };
            }
        }
        if ($refusedResults + $refusedStatus + $refusedDropped > 0) {
            RedisReports::refused($path, $options, 'writing results and status',
                $connection->error ?? 'an error');
            RedisReports::drop($options, $refusedResults + ($refusedDropped ? $dropped['results'] : 0),
                $refusedStatus + ($refusedDropped ? $dropped['statusLines'] : 0));
        }
    }
}
