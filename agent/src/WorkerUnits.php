<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The units of work of a long-running request (Agent::unitDone()): what a
 * worker keeps between them. After each unit the breakpoints file is looked
 * at as at request start, the extension ends the unit (its budgets, counts
 * and snapshots start again) and, when the compiled list changed, the new
 * list is registered. What the units collected is written at most once a
 * second while units keep coming (or once HELD_RECORDS records, or
 * HELD_SNAPSHOTS snapshots, wait), and a status line at most once a second
 * with the counts of the units since the last one added together. Nothing
 * is kept past a write: a worker's memory stays flat.
 */
final class WorkerUnits
{
    private const WRITE_SECONDS = 1.0;
    private const HELD_RECORDS = 1000;
    /** Snapshots are larger: this many are written at once. */
    private const HELD_SNAPSHOTS = 20;

    /** The name of the compiled file met last (null: the breakpoints file could not be looked at; false: not yet). */
    private static string|false|null $compiledName = false;
    /**
     * The units ended since the last status line: their counts by the
     * extension's "kind:id", the extension's status at the end of the latest
     * one, and the entries of registrations that ended before (by status
     * key), not written yet.
     *
     * @var array<string, list<int>>
     */
    private static array $unitCounts = [];
    private static ?array $unitStates = null;
    /** @var array<string, array> */
    private static array $carried = [];
    private static float $statusWritten = 0.0;
    private static float $resultsWritten = 0.0;

    /** Ends the unit of work of the agent whose breakpoints file is $path and begins the next. */
    public static function end(string $path): void
    {
        $request = Agent::current();
        $known = self::$compiledName === false ? $request?->compiled['name'] : self::$compiledName;
        $next = Agent::compiled($path, $looked, $compiledNow, $known);
        if (isset($next['redis']) && !isset($next['error'])) {
            $next = RedisSource::compiled($path, $next, $compiledNow);
        }
        $name = $next['name'] ?? null;
        $changed = $name !== $known;
        $entries = is_array($next) && !isset($next['error']) ? $next['entries'] : [];
        // An edit that leaves the list as it was (a claim of a snapshot not
        // used up yet, say) keeps the registered breakpoints.
        $keep = !$changed || $request === null || $entries === $request->compiled['entries'];
        $unit = moorlantern_debugger_end_unit($keep);
        if (!is_array($unit)) {
            return; // called while a breakpoint fires: nothing changed
        }
        self::$compiledName = $name;
        $now = microtime(true);
        if ($request !== null) {
            $request->closeUnit();
            self::countUnit(is_array($unit['status'] ?? null) ? $unit['status'] : []);
            if ($changed || $request->collected !== [] && ($now - self::$resultsWritten >= self::WRITE_SECONDS
                || count($request->collected) >= self::HELD_RECORDS || $request->heldSnapshots >= self::HELD_SNAPSHOTS)) {
                self::$resultsWritten = $now;
                $request->writeCollected();
            }
            if ($changed) {
                self::carry($request);
                Agent::retire($request);
            }
        }
        if ($now - self::$statusWritten >= self::WRITE_SECONDS) {
            self::$statusWritten = $now;
            self::writeStatus($path);
        }
        if ($changed) {
            // A change met is a look that found something new.
            $started = Agent::startWith($path, $next, true, $compiledNow, !$keep || $request === null);
            if ($keep && $request !== null && $started !== null) {
                $started->refused = $request->refused; // the same entries, refused as before
            }
        }
        $current = Agent::current();
        if ($current !== null && !Agent::flushSet()) {
            $current->setFlush();
        }
    }

    /** Counts of ended units or of earlier registrations wait for a status line. */
    public static function waiting(): bool
    {
        return self::$unitStates !== null || self::$carried !== [];
    }

    /**
     * The status entries of the request's breakpoints: their states at the
     * end of the latest unit (or now, given $status), the counts of all
     * units since the last status line, and what earlier registrations left;
     * all of it let go.
     *
     * @param array|null $status the extension's status now (at the request's end)
     * @return array<string, array>
     */
    public static function statusEntries(?Agent $request, ?array $status = null): array
    {
        if ($status !== null) {
            self::countUnit($status);
        }
        if ($request !== null) {
            self::carry($request);
        }
        $carried = self::$carried;
        self::$carried = [];
        return $carried;
    }

    /** At the request's end: the counts of breakpoints removed since, when no request is left to write them. */
    public static function finish(string $path): void
    {
        if (self::$carried !== []) {
            RequestLifecycle::appendStatus($path, self::statusEntries(null), []);
        }
    }

    /** Adds the counts of the unit that ended, by the extension's "kind:id". */
    private static function countUnit(array $status): void
    {
        self::$unitStates = $status;
        foreach ($status as $entry) {
            if (($entry['hits'] ?? 0) > 0) {
                $key = ($entry['kind'] ?? '') . ':' . ($entry['id'] ?? '');
                $counts = self::$unitCounts[$key] ?? array_fill(0, count(StatusFolder::COUNTS), 0);
                foreach (StatusFolder::COUNTS as $i => $count) {
                    $counts[$i] += (int) ($entry[$count] ?? 0);
                }
                self::$unitCounts[$key] = $counts;
            }
        }
    }

    /** The units' counts and states become entries of their status keys, for a later line. */
    private static function carry(Agent $request): void
    {
        if (self::$unitStates !== null) {
            $entries = StatusReport::entries(self::$unitStates, $request->registeredStatusKeys()) ?? [];
            $statusKeys = $request->compiled['statusKeys'];
            foreach (self::$unitStates as $entry) {
                $key = ($entry['kind'] ?? '') . ':' . ($entry['id'] ?? '');
                if (isset($statusKeys[$key], $entries[$statusKeys[$key]])) {
                    unset($entries[$statusKeys[$key]]['n']);
                    if (isset(self::$unitCounts[$key])) {
                        $entries[$statusKeys[$key]]['n'] = self::$unitCounts[$key];
                    }
                }
            }
            self::$carried = StatusReport::merged(self::$carried, $entries);
        }
        self::$unitCounts = [];
        self::$unitStates = null;
    }

    /** The status line of the units since the last one. */
    private static function writeStatus(string $path): void
    {
        $request = Agent::current();
        if ($request === null && self::$carried === []) {
            return;
        }
        $entries = self::statusEntries($request);
        if ($entries !== []) {
            RequestLifecycle::appendStatus($path, $entries,
                $request === null ? [] : array_values($request->compiled['statusKeys']));
        }
    }
}
