<?php
/* The inputs of a fuzzing run: generated statements, mutations of them and
 * of the seed corpus, huge inputs, and registration calls with odd
 * argument and option values. An input is a plain array, so that a batch
 * can be written to a file and any part of it run again. */

require_once __DIR__ . '/generator.php';

final class FuzzInputs
{
    private FuzzGenerator $generator;
    /** @var string[] */
    private array $seeds;
    /** @var string[] recent statements, mutated later */
    private array $pool = [];

    public function __construct(array $seeds)
    {
        $this->generator = new FuzzGenerator();
        $this->seeds = $seeds;
    }

    private static function pick(array $items)
    {
        return $items[mt_rand(0, count($items) - 1)];
    }

    public function next(): array
    {
        $roll = mt_rand(1, 100);
        if ($roll <= 40) {
            return $this->validation('generated', ...$this->generated());
        }
        if ($roll <= 65) {
            return $this->validation('mutated', $this->mutate(), null);
        }
        if ($roll <= 70) {
            return $this->validation('seed', self::pick($this->seeds), null);
        }
        if ($roll <= 73) {
            return $this->validation('huge', ...$this->huge());
        }
        if ($roll <= 76) {
            return ['kind' => 'argument', 'value' => $this->oddValue(0, true)];
        }
        return $this->registration($roll <= 88 ? 'snapshot' : 'logpoint');
    }

    private function generated(): array
    {
        [$text, $forbidden] = $this->generator->statement();
        $this->remember($text);
        return [$text, $forbidden];
    }

    private function remember(string $text): void
    {
        if (strlen($text) > 4096) {
            return;
        }
        $this->pool[] = $text;
        if (count($this->pool) > 256) {
            array_shift($this->pool);
        }
    }

    private function validation(string $source, string $statement, ?string $forbidden): array
    {
        return ['kind' => 'validate', 'source' => $source, 'statement' => $statement, 'forbidden' => $forbidden,
            'handler' => $this->handlerMode(), 'fire' => $this->handlerMode()];
    }

    /* How the child's error handler treats the warnings of this input. */
    private function handlerMode(): string
    {
        $roll = mt_rand(1, 100);
        return $roll <= 85 ? 'collect' : ($roll <= 93 ? 'throw' : 'reenter');
    }

    private function base(): string
    {
        if ($this->pool !== [] && mt_rand(0, 2) > 0) {
            return self::pick($this->pool);
        }
        return self::pick($this->seeds);
    }

    public function mutate(): string
    {
        $text = $this->base();
        for ($n = mt_rand(1, 4); $n > 0; $n--) {
            $text = $this->mutateOnce($text);
        }
        return $text;
    }

    private function mutateOnce(string $text): string
    {
        $length = strlen($text);
        $at = $length > 0 ? mt_rand(0, $length) : 0;
        $fragments = ['(', ')', '[', ']', '{', '}', '=', '++', '--', '->', '?->', '::', '$', '&', '"', "'", '`', '?>',
            '<?php ', '/*', '//', '#', "\0", ',', ';', 'new ', 'function', 'fn', '...', '#[', '\\', 'namespace', '@', '??',
            'static', 'class', '$a', 'strlen', 'system', '.', '=>', ':', '?', "\n", '<<<X' . "\n", "\nX", '${', '{$',
            '0x', '1e', '_', '\u{', '\x', '\0', 'list', 'isset(', 'empty(', 'const ', '&$', '|', '!', '~', ' and ', '!='];
        switch (mt_rand(0, 7)) {
            case 0: // flip a byte
                if ($length === 0) {
                    return $text . chr(mt_rand(0, 255));
                }
                $i = mt_rand(0, $length - 1);
                $text[$i] = chr(mt_rand(0, 1) ? ord($text[$i]) ^ (1 << mt_rand(0, 7)) : mt_rand(0, 255));
                return $text;
            case 1: // insert a fragment
                return substr($text, 0, $at) . self::pick($fragments) . substr($text, $at);
            case 2: // delete a range
                return substr($text, 0, $at) . substr($text, min($length, $at + mt_rand(1, 8)));
            case 3: // truncate
                return substr($text, 0, $at);
            case 4: // splice with another statement
                $other = $this->base();
                return substr($text, 0, $at) . substr($other, mt_rand(0, strlen($other)));
            case 5: // duplicate a range
                $piece = substr($text, $at, mt_rand(1, 16));
                return substr($text, 0, $at) . $piece . $piece . substr($text, $at);
            case 6: // a generated expression in place of a range
                return substr($text, 0, $at) . $this->generator->expr(3) . substr($text, min($length, $at + mt_rand(0, 6)));
            default: // NUL byte
                return substr($text, 0, $at) . "\0" . substr($text, $at);
        }
    }

    /** @return array{0: string, 1: ?string} */
    public function huge(): array
    {
        $depth = self::pick([10, 500, 998, 999, 1000, 1001, 1002, 1500, 5000, 50000]);
        switch (mt_rand(0, 11)) {
            case 0:
                return ['$a' . str_repeat(' . $a', $depth), null];
            case 1:
                return [str_repeat('strlen(', $depth) . '$a' . str_repeat(')', $depth), null];
            case 2:
                return [str_repeat('[', $depth) . '1' . str_repeat(']', $depth), null];
            case 3:
                return [str_repeat('!', $depth) . '$a', null];
            case 4:
                return [str_repeat('strlen(', $depth) . '$a = 1' . str_repeat(')', $depth), 'assignment at the bottom'];
            case 5:
                return ['$a' . str_repeat(' + $a', $depth) . ' + $o->m()', 'method call at the end'];
            case 6:
                return ["'" . str_repeat('x', 1 << mt_rand(10, 21)) . "'", null];
            case 7:
                return [str_repeat('1; ', $depth * 10) . '$a++', 'increment after many statements'];
            case 8:
                return ['[' . str_repeat('1, ', $depth * 10) . 'system("id")]', 'call not whitelisted at the end'];
            case 9:
                return [str_repeat('$a ? ', $depth) . '1' . str_repeat(' : 2', $depth), null];
            case 10:
                return [str_repeat(' ', 1 << 20) . '$a' . str_repeat('/* c */', 1000), null];
            default:
                return [str_repeat('(', $depth) . '$a' . str_repeat(')', $depth), null];
        }
    }

    /* A value of any kind, as a recipe the child turns into the value:
     * closures, objects, references and self-referencing arrays cannot be
     * written to a file as they are. */
    public function oddValue(int $depth, bool $statements = false): array
    {
        $roll = mt_rand(0, $depth > 2 ? 12 : 17);
        switch ($roll) {
            case 0: case 1: case 2:
                return ['str', $statements ? $this->generated()[0] : self::pick(['', 'x', "a\0b", 'strlen', '1', '-1', 'id', '/tmp'])];
            case 3:
                return ['int', self::pick([0, 1, -1, PHP_INT_MAX, PHP_INT_MIN, 4294967296, 4294967297, 2147483648])];
            case 4:
                return ['float', self::pick([0.5, -0.0, 1e308, NAN, INF, -INF, 3.0])];
            case 5:
                return ['bool', (bool) mt_rand(0, 1)];
            case 6:
                return ['null'];
            case 7:
                return ['huge'];
            case 8:
                return ['object'];
            case 9:
                return ['stringable'];
            case 10:
                return ['closure', self::pick(['plain', 'throws', 'reenters', 'exits_not'])];
            case 11:
                return ['callable', self::pick(['strlen', 'no_such_function', 'FuzzPure::twice', "str\0len", ''])];
            case 12:
                return ['resource'];
            case 13:
                return ['ref', $this->oddValue($depth + 1, $statements)];
            case 14:
                return ['selfref'];
            case 15:
                return ['method'];
            default:
                $items = [];
                for ($n = mt_rand(0, 4); $n > 0; $n--) {
                    $items[] = $this->oddValue($depth + 1, $statements);
                }
                return ['array', $items];
        }
    }

    /* A statement as an option value: mostly a string, sometimes not. */
    private function statementValue(): array
    {
        if (mt_rand(0, 9) > 0) {
            $text = mt_rand(0, 3) ? $this->generated()[0] : $this->mutate();
            return mt_rand(0, 12) ? ['str', $text] : ['ref', ['str', $text]];
        }
        return $this->oddValue(1);
    }

    private function registration(string $kind): array
    {
        $options = [];
        if (mt_rand(0, 4) > 0) {
            $options['snapshotId'] = mt_rand(0, 5) ? ['str', self::pick(['a', 'b', 'c', '1', '0', '', "id\0x", 'dup'])] : $this->oddValue(1);
        }
        if (mt_rand(0, 2) > 0) {
            $options['condition'] = mt_rand(0, 5) ? $this->statementValue() : ['str', ''];
        }
        if (mt_rand(0, 1) > 0) {
            if (mt_rand(0, 6) > 0) {
                $list = [];
                for ($n = mt_rand(0, 4); $n > 0; $n--) {
                    $list[mt_rand(0, 3) ? count($list) : self::pick(['k', 7, -3])] = $this->statementValue();
                }
                $options['expressions'] = ['map', $list];
            } else {
                $options['expressions'] = $this->oddValue(1);
            }
        }
        if (mt_rand(0, 3) === 0) {
            $options['sourceRoot'] = mt_rand(0, 2) ? ['str', self::pick(['/tmp', '', '/', "/tmp\0x", str_repeat('d/', 200)])] : $this->oddValue(1);
        }
        if (mt_rand(0, 2) === 0) {
            $options['callback'] = $this->oddValue(1);
        }
        if ($kind === 'snapshot' && mt_rand(0, 2) === 0) {
            $options['maxDepth'] = mt_rand(0, 1) ? ['int', self::pick([0, 1, 2, -1, PHP_INT_MAX, PHP_INT_MIN])] : $this->oddValue(1);
        }
        if (mt_rand(0, 8) === 0) {
            $options[self::pick(['logpointId', 'Condition', '', '0', 'expression'])] = $this->oddValue(1);
        }
        $arguments = [
            mt_rand(0, 10) ? ['str', self::pick(['file.php', '', "f\0.php", 'a/b/../c.php', '/abs.php'])] : $this->oddValue(1),
            mt_rand(0, 10) ? ['int', self::pick([1, 0, -1, 2, 4294967297, PHP_INT_MAX, PHP_INT_MIN])] : $this->oddValue(1),
        ];
        if ($kind === 'logpoint') {
            $arguments[] = mt_rand(0, 10) ? ['str', self::pick(['INFO', 'ERROR', '', "x\0y"])] : $this->oddValue(1);
            $arguments[] = mt_rand(0, 10) ? ['str', self::pick(['v=$0', '$0 $1 $2 $$0 $10', '', "\0\$0", '$', str_repeat('$0', 500)])] : $this->oddValue(1);
        }
        if (mt_rand(0, 12) > 0) {
            $arguments[] = mt_rand(0, 12) ? ['map', $options] : $this->oddValue(1);
        }
        if (mt_rand(0, 40) === 0) {
            $arguments[] = ['int', 1]; // one too many
        }
        return ['kind' => $kind, 'arguments' => $arguments, 'handler' => $this->handlerMode(), 'fire' => mt_rand(0, 3) > 0];
    }
}
