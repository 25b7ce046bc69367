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
        $entry = $this->data['captured'][$breakpoint->key()] ?? null;
        return $entry !== null && ($entry['fingerprint'] ?? null) === $breakpoint->fingerprint()
            && $entry['count'] >= $breakpoint->hits;
    }

    /** The breakpoint, as it is defined now, was already reported in the status log. */
    public function reported(Breakpoint $breakpoint): bool
    {
        $fingerprint = $this->data['reported'][$breakpoint->key()] ?? null;
        return $fingerprint !== null && $fingerprint === $breakpoint->fingerprint();
    }
}
