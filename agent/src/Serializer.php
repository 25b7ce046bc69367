<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Turns captured values into JSON-ready data within the limits: a nesting
 * depth, a number of items per array or object, a string length, and a total
 * size per snapshot. Values arrive detached, as the extension records them
 * (its README, "What the agent gets"): scalars, strings and arrays, and
 * descriptions (arrays whose first key is "@kind") of objects, resources,
 * objects and arrays met again, and of whatever the extension cut. Values
 * whose variable, key or property name looks like a secret are replaced.
 * Whatever is left out, by the extension or here, says so.
 */
final class Serializer
{
    public const REDACTED = '[redacted]';
    public const SIZE_CUT = '[cut: snapshot size limit]';

    private int $remaining;

    public function __construct(private readonly Limits $limits)
    {
        $this->remaining = $limits->snapshotBytes;
    }

    /**
     * The snapshot array of the extension, as the agent writes it, in about
     * $limits->snapshotBytes of JSON at most ($bytes when given): the watch
     * expressions first, which the user asked for, then the frames,
     * innermost first. Once the bytes are used up, each frame's further
     * locals are left out and counted.
     */
    public static function snapshot(array $snapshot, Limits $limits, ?int $bytes = null): array
    {
        $serializer = new self($limits);
        $serializer->remaining = $bytes ?? $limits->snapshotBytes;
        $expressions = [];
        foreach ($snapshot['evaluatedExpressions'] as $text => $value) {
            $expressions[$serializer->key((string) $text)] = $serializer->named((string) $text, $value);
        }
        $errors = [];
        foreach ($snapshot['expressionErrors'] ?? [] as $text => $message) {
            $errors[$serializer->key((string) $text)] = $serializer->value((string) $message);
        }
        $frames = [];
        foreach ($snapshot['stackframes'] as $frame) {
            $frames[] = $serializer->frame($frame);
        }
        return ['id' => $snapshot['id'], 'expressions' => (object) $expressions]
            + ($errors === [] ? [] : ['expressionErrors' => (object) $errors]) + ['frames' => $frames];
    }

    /** A frame: where it is and its locals, as many as the bytes left allow. */
    private function frame(array $frame): array
    {
        $out = array_filter([
            'function' => $frame['function'] ?? null,
            'file' => $frame['filename'],
            'line' => $frame['line'],
        ], fn($v) => $v !== null);
        $this->charge($out['function'] ?? '');
        $this->charge($out['file']);
        $locals = [];
        $left = count($frame['locals']);
        foreach ($frame['locals'] as $local) {
            if ($this->remaining <= 0) {
                break;
            }
            $name = (string) $local['name'];
            $locals[$this->key($name)] = $this->named($name, $local['value']);
            $left--;
        }
        if ($left > 0) {
            $locals['…'] = $this->charge("[cut: snapshot size limit, $left more locals]");
        }
        return $out + ['locals' => (object) $locals];
    }

    /** A key as written: credentials in it replaced, its bytes counted. */
    private function key(string $key): string
    {
        $key = $this->limits->secretValues->redact($key);
        $this->charge($key);
        return $key;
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
            is_string($value) => $this->string($value, strlen($value)),
            is_array($value) && array_key_exists('@kind', $value) => $this->described($value, $depth),
            is_array($value) => $this->array($value, count($value), $depth),
            is_float($value) && !is_finite($value) => $this->charge((string) $value),
            is_scalar($value) || $value === null => $this->charge($value),
            default => $this->charge('[' . get_debug_type($value) . ']'),
        };
    }

    /** A description of the extension's. */
    private function described(array $value, int $depth): mixed
    {
        return match ($value['@kind']) {
            'string' => $this->string($value['value'], $value['length']),
            'array' => $this->array($value['items'], $value['count'] ?? count($value['items']), $depth),
            'object' => $this->object($value, $depth),
            'ref' => $this->charge($value['to'] === 'object' ? "[ref: {$value['class']} #{$value['id']}]" : '[cycle: array]'),
            'resource' => $this->charge(isset($value['closed']) ? '[resource (closed)]' : "[resource: {$value['type']}]"),
            'unread' => $this->charge('[not read: ' . ($value['reason'] ?? 'unknown reason') . ']'),
            default => $this->charge('[' . $value['@kind'] . ']'),
        };
    }

    /**
     * The bytes of a string that the extension kept, of $length in all,
     * with what looks like a credential replaced before it is cut: the
     * whole of a key or token is seen, not only its start.
     */
    private function string(string $kept, int $length): string
    {
        $redacted = $this->limits->secretValues->redact($kept);
        if ($redacted !== $kept) {
            $length += strlen($redacted) - strlen($kept);
            $kept = $redacted;
        }
        if ($length === strlen($kept) && $length <= $this->limits->string && strlen(self::json($kept)) <= $this->remaining) {
            return $this->charge($kept);
        }
        // Shorter still when the snapshot has fewer bytes left than the limit of a string.
        $marker = '…[cut: ' . $length . ' bytes]';
        $bytes = $this->limits->string;
        $text = self::cut($kept, $bytes);
        while ($bytes > 0 && strlen(self::json($text . $marker)) > $this->remaining) {
            $bytes = intdiv($bytes, 2);
            $text = self::cut($kept, $bytes);
        }
        return $this->charge($text . $marker);
    }

    /** At most $bytes of the text, not splitting a UTF-8 character. */
    private static function cut(string $text, int $bytes): string
    {
        if (strlen($text) <= $bytes) {
            return $text;
        }
        while ($bytes > 0 && (ord($text[$bytes]) & 0xc0) === 0x80) {
            $bytes--;
        }
        return substr($text, 0, $bytes);
    }

    /** The items the extension kept of an array of $count items. */
    private function array(array $items, int $count, int $depth): mixed
    {
        if ($depth >= $this->limits->depth || ($items === [] && $count > 0)) {
            return $this->charge('[cut: array of ' . $count . ' items]');
        }
        $this->charge(null);
        $out = [];
        $shown = 0;
        foreach ($items as $key => $item) {
            if ($shown === $this->limits->items || $this->remaining <= 0) {
                break;
            }
            $out[is_string($key) ? $this->key($key) : $key] = $this->named((string) $key, $item, $depth + 1);
            $shown++;
        }
        if ($shown < $count) {
            $out['…'] = $this->charge('[cut: ' . ($count - $shown) . ' more items]');
        }
        return array_is_list($out) ? $out : (object) $out;
    }

    /**
     * An object's description: class, handle and properties by their mangled
     * names. A lazy object (PHP 8.4) says so under "@lazy": one not yet
     * initialized has only the properties set without initializing it; an
     * initialized proxy holds none itself, and its real instance, whose
     * properties the application reads, is under "@instance".
     */
    private function object(array $value, int $depth): mixed
    {
        $class = $value['class'];
        $count = $value['count'] ?? count($value['properties']);
        if ($depth >= $this->limits->depth || ($value['properties'] === [] && $count > 0)) {
            return $this->charge("[cut: $class #{$value['id']}]");
        }
        $this->charge($class);
        $out = ['@class' => $class];
        if (isset($value['lazy'])) {
            $initialized = array_key_exists('instance', $value);
            $out['@lazy'] = $this->charge($value['lazy'] . ($initialized ? ', initialized' : ', not initialized'));
            if ($initialized) {
                $out['@instance'] = $this->value($value['instance'], $depth + 1);
            }
        }
        $shown = 0;
        foreach ($value['properties'] as $mangled => $property) {
            if ($shown === $this->limits->items || $this->remaining <= 0) {
                break;
            }
            [$name, $owner] = self::propertyName((string) $mangled);
            $out[isset($out[$name]) ? "$name ($owner)" : $name] = $this->named($name, $property, $depth + 1);
            $shown++;
        }
        if ($shown < $count) {
            $out['…'] = $this->charge('[cut: ' . ($count - $shown) . ' more properties]');
        }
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

    /** Counts what the value takes in the record: its JSON, and a separator. */
    private function charge(mixed $value): mixed
    {
        $this->remaining -= is_string($value) ? strlen(self::json($value)) + 2 : 8;
        return $value;
    }

    private static function json(string $text): string
    {
        return (string) json_encode($text, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
    }
}
