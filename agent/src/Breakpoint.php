<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** One snapshot or logpoint as the breakpoints file describes it. */
final class Breakpoint
{
    public const SNAPSHOT = 'snapshot';
    public const LOGPOINT = 'logpoint';

    /** @param list<string> $expressions */
    public function __construct(
        public readonly string $type,
        public readonly string $id,
        public readonly string $file,
        public readonly int $line,
        public readonly ?string $condition = null,
        public readonly array $expressions = [],
        public readonly string $level = 'INFO',
        public readonly string $format = '',
        public readonly int $maxDepth = 0,
        public readonly int $hits = 1,
    ) {
    }

    /** Identifies this definition: editing a breakpoint makes it a new one. */
    public function fingerprint(): string
    {
        return hash('sha256', serialize(get_object_vars($this)));
    }
}
