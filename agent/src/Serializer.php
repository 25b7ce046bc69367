<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Turns captured values into JSON-ready data within the limits: a nesting
 * depth, a number of items per array or object, a string length, and a total
 * size per snapshot. Objects are shown by class and properties without
 * calling any of their methods; values whose variable, key or property name
 * looks like a secret are replaced. Whatever is left out says so.
 */
final class Serializer
{
    public const REDACTED = '[redacted]';
    public const SIZE_CUT = '[cut: snapshot size limit]';

    private int $remaining;
    /** @var array<int, true> objects on the path from the root to the value being written */
    private array $path = [];

    public function __construct(private readonly Limits $limits)
    {
        $this->remaining = $limits->snapshotBytes;
    }

    /** The snapshot array of the extension, as the agent writes it. */
    public static function snapshot(array $snapshot, Limits $limits): array
    {
        $serializer = new self($limits);
        $frames = [];
        foreach ($snapshot['stackframes'] as $frame) {
            $locals = [];
            foreach ($frame['locals'] as $local) {
                $locals[$local['name']] = $serializer->named((string) $local['name'], $local['value']);
            }
            $frames[] = array_filter([
                'function' => $frame['function'] ?? null,
                'file' => $frame['filename'],
                'line' => $frame['line'],
            ], fn($v) => $v !== null) + ['locals' => (object) $locals];
        }
        $expressions = [];
        foreach ($snapshot['evaluatedExpressions'] as $text => $value) {
            $expressions[(string) $text] = $serializer->named((string) $text, $value);
        }
        return ['id' => $snapshot['id'], 'frames' => $frames, 'expressions' => (object) $expressions];
    }

    /** A value under a name (a variable, key, property or expression text). */
    public function named(string $name, mixed $value, int $depth = 0): mixed
    {
        if ($this->limits->isSecret($name)) {
            return $this->charge(self::REDACTED);
        }
        return $this->value($value, $depth);
    }

    public function value(mixed $value, int $depth = 0): mixed
    {
        if ($this->remaining <= 0) {
            return self::SIZE_CUT;
        }
        return match (true) {
            is_string($value) => $this->string($value),
            is_array($value) => $this->array($value, $depth),
            is_object($value) => $this->object($value, $depth),
            is_float($value) && !is_finite($value) => $this->charge((string) $value),
            is_resource($value) => $this->charge('[resource: ' . get_resource_type($value) . ']'),
            is_scalar($value) || $value === null => $this->charge($value),
            default => $this->charge('[' . get_debug_type($value) . ']'), // closed resources
        };
    }

    private function string(string $value): string
    {
        if (strlen($value) <= $this->limits->string) {
            return $this->charge($value);
        }
        return $this->charge(substr($value, 0, $this->limits->string) . '…[cut: ' . strlen($value) . ' bytes]');
    }

    private function array(array $value, int $depth): mixed
    {
        if ($depth >= $this->limits->depth) {
            return $this->charge('[cut: array of ' . count($value) . ' items]');
        }
        $this->charge(null);
        $out = [];
        $shown = 0;
        foreach ($value as $key => $item) {
            if ($shown === $this->limits->items) {
                $out['…'] = $this->charge('[cut: ' . (count($value) - $shown) . ' more items]');
                break;
            }
            $out[$key] = $this->named((string) $key, $item, $depth + 1);
            $shown++;
        }
        return array_is_list($out) ? $out : (object) $out;
    }

    private function object(object $value, int $depth): mixed
    {
        $class = get_class($value);
        $id = spl_object_id($value);
        if (isset($this->path[$id])) {
            return $this->charge("[cycle: $class #$id]");
        }
        if ($depth >= $this->limits->depth) {
            return $this->charge("[cut: $class #$id]");
        }
        $this->path[$id] = true;
        $this->charge($class);
        $out = ['@class' => $class];
        $properties = get_mangled_object_vars($value);
        $shown = 0;
        foreach ($properties as $mangled => $property) {
            if ($shown === $this->limits->items) {
                $out['…'] = $this->charge('[cut: ' . (count($properties) - $shown) . ' more properties]');
                break;
            }
            [$name, $owner] = self::propertyName((string) $mangled);
            $out[isset($out[$name]) ? "$name ($owner)" : $name] = $this->named($name, $property, $depth + 1);
            $shown++;
        }
        unset($this->path[$id]);
        return (object) $out;
    }

    /**
     * "\0Class\0name" and "\0*\0name" name private and protected properties.
     *
     * @return array{string, string} the name and the class that declares it
     */
    private static function propertyName(string $mangled): array
    {
        if ($mangled !== '' && $mangled[0] === "\0") {
            $end = strpos($mangled, "\0", 1);
            if ($end !== false) {
                return [substr($mangled, $end + 1), substr($mangled, 1, $end - 1)];
            }
        }
        return [$mangled, 'public'];
    }

    private function charge(mixed $value): mixed
    {
        $this->remaining -= is_string($value) ? strlen($value) + 2 : 8;
        return $value;
    }
}
