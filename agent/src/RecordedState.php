<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** The state file as a request read it before registering its breakpoints. */
final class RecordedState
{
    public function __construct(private readonly array $data)
    {
    }

    /** The breakpoint, as it is defined now, was captured as often as it asked for. */
    public function capturedEnough(Breakpoint $breakpoint): bool
    {
        return $this->capturedCount($breakpoint) >= $breakpoint->hits;
    }

    /** How often the breakpoint, as it is defined now, was captured. */
    public function capturedCount(Breakpoint $breakpoint): int
    {
        $entry = $this->data['captured'][$breakpoint->key()] ?? null;
        return ($entry['fingerprint'] ?? null) === $breakpoint->fingerprint() && is_int($entry['count'] ?? null)
            ? $entry['count'] : 0;
    }

    /** The breakpoint, as it is defined now, was already reported in the status log. */
    public function reported(Breakpoint $breakpoint): bool
    {
        $fingerprint = $this->data['reported'][$breakpoint->key()] ?? null;
        return $fingerprint !== null && $fingerprint === $breakpoint->fingerprint();
    }

    /** The report of $key (a problem of the breakpoints file) was made for this $version already. */
    public function reportedAs(string $key, string $version): bool
    {
        return ($this->data['reported'][$key] ?? null) === $version;
    }
}
