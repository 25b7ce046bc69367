<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/** A breakpoint the console does not save, with the reason for each field that is wrong. */
final class InvalidBreakpoint extends \RuntimeException
{
    /** @param array<string, string> $errors by field ("condition", "expressions.1", "format") */
    public function __construct(public readonly array $errors)
    {
        parent::__construct(implode('; ', array_map(fn($f, $m) => "$f: $m", array_keys($errors), $errors)));
    }
}
