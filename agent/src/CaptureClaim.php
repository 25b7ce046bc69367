<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** What became of a firing snapshot's claim of a capture (CaptureClaims). */
enum CaptureClaim
{
    /** Claimed: the capture is kept. */
    case Granted;
    /** Captured as often as it asked for, by this request or others. */
    case UsedUp;
    /** Another request held the claims file's lock longer than a firing request waits. */
    case Busy;
    /** The claims file could not be opened or written. */
    case Unavailable;
}
