<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * What one request (or one unit of work of a worker, Agent::unitDone())
 * appends to the results file: one JSON object per line, its snapshots
 * first, then its log messages; a worker writes the records of several
 * units in one write, and a flush those of part of a unit.
 *
 *     {"type": "snapshot", "id", "time", "pid", "requestId", "request", "file", "line", "snapshot"}
 *     {"type": "log", "id", "time", "pid", "requestId", "request", "level", "message", "file", "line"}
 *
 * "time" is when the breakpoint fired, as the extension stamped it; "pid"
 * the process and "requestId" a random id of the request (of the unit),
 * the same in all its records, so that the records of concurrent requests
 * can be told apart. A log line has "expressionErrors" (expression key => first
 * message) when an expression warned or failed; a snapshot has it inside
 * "snapshot". A snapshot's line, its newline included, is never longer than
 * the limit "snapshotBytes".
 */
final class ResultRecords
{
    public const SNAPSHOT = 'snapshot';
    public const LOG = 'log';

    /** @var list<array{Breakpoint, array, float}> snapshots as their callbacks received them, and when */
    private array $snapshots = [];
    /** @var list<array> log messages as the logpoints' callbacks received them */
    private array $messages = [];

    public function __construct(private readonly string $request, private readonly Limits $limits,
        private ?string $requestId = null)
    {
    }

    /**
     * The lines of what the request collected (Agent::$collected): of each
     * unit of work that ended (Agent::unitDone()) with the unit's name and
     * id, then of the unit under way (the request itself, when it has no
     * units), whose id is kept for the rest of its records.
     */
    public static function ofRequest(Agent $request, Config $config): string
    {
        $snapshots = [];
        foreach ($config->breakpoints as $breakpoint) {
            if ($breakpoint->type === BreakpointType::Snapshot) {
                $snapshots[$breakpoint->id] = $breakpoint;
            }
        }
        $units = $request->units;
        $rest = count($request->collected) - $request->grouped;
        if ($rest > 0) {
            $units[] = [$rest, RequestLifecycle::requestName(), $request->unitId ??= self::newId()];
        }
        $lines = '';
        $i = 0;
        foreach ($units as [$count, $name, $id]) {
            $results = new self($name, $config->limits, $id);
            for ($end = $i + $count; $i < $end; $i++) {
                $kept = $request->collected[$i];
                if ($kept[0] === Agent::FIRED_SNAPSHOT) {
                    if (isset($snapshots[$kept[1]])) {
                        $results->keepSnapshot($snapshots[$kept[1]], $kept[2], $kept[3]);
                    }
                } elseif (is_string($kept[1])) {
                    $results->addMessage($kept[1], $kept[2], $kept[3], $kept[4]);
                }
            }
            $lines .= $results->lines();
        }
        return $lines;
    }

    public static function newId(): string
    {
        return bin2hex(random_bytes(8));
    }

    /** A logpoint's message, kept as it arrives; it is written with the rest at the end. */
    public function addMessage(string $id, string $level, string $message, array $context): void
    {
        $errors = $context['expressionErrors'] ?? null;
        $this->messages[] = ['id' => $id, 'time' => self::time($context)] + $this->origin()
            + ['level' => $level, 'message' => $this->limits->secretValues->redact($message),
                'file' => $context['filename'], 'line' => $context['line']]
            + (is_array($errors) ? ['expressionErrors' => (object) array_map(
                fn($text) => $this->limits->secretValues->redact((string) $text), $errors)] : []);
    }

    /**
     * A snapshot of the extension's, taken by the breakpoint at $time, kept
     * as it is: it is written within the limits at the end, so that the
     * firing request pays for no more than keeping it.
     */
    public function keepSnapshot(Breakpoint $breakpoint, array $snapshot, float $time): void
    {
        $this->snapshots[] = [$breakpoint, $snapshot, $time];
    }

    /** The records, each a line: the snapshots, then the messages. */
    public function lines(): string
    {
        $lines = '';
        foreach ($this->snapshots as [$breakpoint, $snapshot, $time]) {
            $record = ['type' => self::SNAPSHOT, 'id' => $snapshot['id'], 'time' => self::time($snapshot, $time)]
                + $this->origin() + ['file' => $breakpoint->file, 'line' => $breakpoint->line];
            $lines .= self::fitted($record, $snapshot, $this->limits);
        }
        foreach ($this->messages as $message) {
            $lines .= self::line(['type' => self::LOG] + $message);
        }
        return $lines;
    }

    /**
     * The snapshot's line within the limit: the values get what the rest of
     * the record leaves, and less again while the JSON (its escapes) comes
     * out longer than counted; at worst the record says that its values
     * did not fit.
     */
    private static function fitted(array $record, array $snapshot, Limits $limits): string
    {
        $limit = $limits->snapshotBytes;
        $record['request'] = self::cutText($record['request'], intdiv($limit, 4));
        $bytes = $limit - strlen(self::line($record + ['snapshot' => null]));
        for ($try = 0; $try < 4 && $bytes > 0; $try++) {
            $line = self::line($record + ['snapshot' => Serializer::snapshot($snapshot, $limits, $bytes)]);
            if (strlen($line) <= $limit) {
                return $line;
            }
            $bytes -= strlen($line) - $limit + intdiv($bytes, 8);
        }
        return self::line($record + ['snapshot' => ['id' => $snapshot['id'], 'cut' => Serializer::SIZE_CUT]]);
    }

    /**
     * The extension's time of the firing; for an extension that gives none,
     * $otherwise (when the callback received it) or the present time.
     */
    private static function time(array $from, ?float $otherwise = null): float
    {
        $time = $from['timestamp'] ?? null;
        return is_float($time) || is_int($time) ? (float) $time : ($otherwise ?? microtime(true));
    }

    /** @return array{pid: int, requestId: string, request: string} */
    private function origin(): array
    {
        $this->requestId ??= self::newId();
        return ['pid' => getmypid(), 'requestId' => $this->requestId, 'request' => $this->request];
    }

    private static function cutText(string $text, int $bytes): string
    {
        return strlen($text) <= $bytes ? $text : substr($text, 0, $bytes) . '…';
    }

    private static function line(array $record): string
    {
        return json_encode($record, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE
            | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n";
    }
}
