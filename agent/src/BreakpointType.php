<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** The two kinds of breakpoint, by the names the breakpoints file uses for them. */
enum BreakpointType: string
{
    case Snapshot = 'snapshot';
    case Logpoint = 'logpoint';
}
