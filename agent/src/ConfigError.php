<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** The breakpoints file cannot be used; the message says why and where. */
final class ConfigError extends \RuntimeException
{
}
