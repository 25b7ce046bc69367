<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/** A path of the source view that names no file under the source root, and why. */
final class PathRefused extends \RuntimeException
{
    /** @param int $status 404 for a file that is not there, 403 for a path that is refused */
    public function __construct(string $message, public readonly int $status = 403)
    {
        parent::__construct($message);
    }
}
