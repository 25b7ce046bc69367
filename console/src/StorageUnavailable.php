<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * The store of the breakpoints cannot be used (Redis away, too slow, or
 * refusing): the console answers 503 with the reason. A change is written
 * whole or not at all.
 */
final class StorageUnavailable extends \RuntimeException
{
}
