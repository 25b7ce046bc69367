<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * What one request appends to the results file: one JSON object per line,
 * its snapshots first, then its log messages, in a single write.
 *
 *     {"type": "snapshot", "id", "time", "file", "line", "request", "snapshot"}
 *     {"type": "log", "id", "time", "level", "message", "file", "line", "request"}
 *
 * A log line has "expressionErrors" (expression key => first message) when
 * an expression warned or failed; a snapshot has it inside "snapshot".
 */
final class ResultRecords
{
    public const SNAPSHOT = 'snapshot';
    public const LOG = 'log';

    /** @var list<array{Breakpoint, array, float}> snapshots as their callbacks received them, and when */
    private array $snapshots = [];
    /** @var list<array> log messages as the logpoints' callbacks received them */
    private array $messages = [];

    public function __construct(private readonly string $request, private readonly Limits $limits)
    {
    }

    /** A logpoint's message, kept as it arrives; it is written with the rest at the end. */
    public function addMessage(string $id, string $level, string $message, array $context): void
    {
        $this->messages[] = ['id' => $id, 'time' => microtime(true), 'level' => $level,
            'message' => $message, 'file' => $context['filename'], 'line' => $context['line']]
            + (isset($context['expressionErrors']) ? ['expressionErrors' => (object) $context['expressionErrors']] : []);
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

    public function appendTo(string $sink): void
    {
        $lines = '';
        foreach ($this->snapshots as [$breakpoint, $snapshot, $time]) {
            $lines .= self::line(['type' => self::SNAPSHOT, 'id' => $snapshot['id'], 'time' => $time,
                'file' => $breakpoint->file, 'line' => $breakpoint->line, 'request' => $this->request,
                'snapshot' => Serializer::snapshot($snapshot, $this->limits)]);
        }
        foreach ($this->messages as $message) {
            $lines .= self::line(['type' => self::LOG] + $message + ['request' => $this->request]);
        }
        LockedFile::append($sink, $lines);
    }

    private static function line(array $record): string
    {
        return json_encode($record, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE
            | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n";
    }
}
