<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** One snapshot or logpoint as the breakpoints file describes it. */
final class Breakpoint
{
    public const DEFAULT_LEVEL = 'INFO';
    public const DEFAULT_MAX_DEPTH = 0;
    public const DEFAULT_HITS = 1;

    /** @param list<string> $expressions */
    public function __construct(
        public readonly BreakpointType $type,
        public readonly string $id,
        public readonly string $file,
        public readonly int $line,
        public readonly ?string $condition = null,
        public readonly array $expressions = [],
        public readonly string $level = self::DEFAULT_LEVEL,
        public readonly string $format = '',
        public readonly int $maxDepth = self::DEFAULT_MAX_DEPTH,
        public readonly int $hits = self::DEFAULT_HITS,
    ) {
    }

    /** "type:id": ids are unique per type, and the state file keeps breakpoints under this key. */
    public function key(): string
    {
        return $this->type->value . ':' . $this->id;
    }

    /** "type:id FINGERPRINT": the status folder keeps a definition's counts apart from an earlier one's. */
    public function statusKey(): string
    {
        return $this->key() . ' ' . substr($this->fingerprint(), 0, 16);
    }

    /** Identifies this definition: editing a breakpoint makes it a new one. */
    public function fingerprint(): string
    {
        // The type by its name in the file, as it has always been hashed:
        // the fingerprints already kept in state files stay valid.
        $definition = get_object_vars($this);
        $definition['type'] = $this->type->value;
        return hash('sha256', serialize($definition));
    }
}
