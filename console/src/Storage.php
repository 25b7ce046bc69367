<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\RecordedState;

/**
 * Where the agent's breakpoints, status and results are kept, as the
 * console reads and writes them. FileStorage is the files beside the
 * breakpoints file; RedisStorage the agent's Redis mode. Cursors of results
 * are opaque strings: byte offsets for files, the stream's ids in Redis.
 * A store that cannot be reached throws a StorageUnavailable.
 */
interface Storage
{
    /**
     * The path the breakpoints are known by: the breakpoints file, or the
     * agent's configuration file that names where they are.
     */
    public function name(): string;

    /** Where the breakpoints are kept, for people: the file's path, or Redis and its key. */
    public function where(): string;

    /** The breakpoints document as text, or null when there is none yet. */
    public function readBreakpoints(): ?string;

    /**
     * Replaces the breakpoints document under a lock that other consoles
     * take too (in Redis: written only if its version is still the one
     * read, $change called again on the document as it is then when not):
     * $change gets the current document (decoded; [] when none) and returns
     * the new one, or throws to leave it as it is. The agent sees the new
     * document whole or not at all. A document that is not a JSON object is
     * left alone, and a change that others beat every time is given up: an
     * UnexpectedValueException.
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

    /**
     * @return list<string> the agent's latest messages (its status log; in
     *   Redis, with what each host dropped), oldest first, each starting with its time
     */
    public function agentMessages(int $limit): array;
}
