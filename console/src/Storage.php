<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\RecordedState;

/**
 * Where the agent's breakpoints, status and results are kept, as the
 * console reads and writes them. FileStorage is the files beside the
 * breakpoints file; a store shared by the agent another way implements the
 * same five calls. Cursors of results are opaque strings: byte offsets for
 * files, ids of a stream elsewhere.
 */
interface Storage
{
    /** The name the breakpoints are known by (the breakpoints file's path). */
    public function name(): string;

    /** The breakpoints document as text, or null when there is none yet. */
    public function readBreakpoints(): ?string;

    /**
     * Replaces the breakpoints document under a lock that other consoles
     * take too: $change gets the current document (decoded; [] when none)
     * and returns the new one, or throws to leave it as it is. The agent
     * sees the new document whole or not at all. A document that is not a
     * JSON object is left alone: an UnexpectedValueException.
     */
    public function updateBreakpoints(callable $change): array;

    /**
     * How the breakpoints fare, as the agent's status folder keeps it
     * (StatusFolder::read()), and the captures it recorded.
     *
     * @return array{array, RecordedState}
     */
    public function status(): array;

    /**
     * Result records after $cursor (null: the latest ones), at most $limit.
     *
     * @return array{records: list<array{cursor: string, record: array}>, next: string}
     */
    public function results(?string $cursor, int $limit): array;

    /** The record at $cursor, whole, or null. */
    public function result(string $cursor): ?array;

    /** @return list<string> the agent's latest messages (its status log), oldest first */
    public function agentMessages(int $limit): array;
}
