<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** A file the agent must write cannot be: which, and why (the system's reason). */
final class FileError extends \RuntimeException
{
    public function __construct(public readonly string $path, public readonly string $reason, string $doing)
    {
        parent::__construct("cannot $doing $path: $reason");
    }
}
