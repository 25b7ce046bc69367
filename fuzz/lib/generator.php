<?php
/* Statements built from a grammar of the node kinds the validator knows,
 * each with what the generator knows it put in: the first forbidden
 * construct it inserted, or null when it inserted none. Random numbers come
 * from mt_rand(), seeded by the caller, so a seed repeats a run. */

require_once __DIR__ . '/whitelist.php';

final class FuzzGenerator
{
    /** @var string|null the first forbidden construct of the statement being built */
    private ?string $forbidden = null;
    private int $budget = 0;

    /* Probability, in percent, that a node is a forbidden one. */
    public function __construct(private int $forbiddenPercent = 12)
    {
    }

    /** @return array{0: string, 1: ?string} */
    public function statement(): array
    {
        $this->forbidden = null;
        $this->budget = mt_rand(1, 60);
        $roll = mt_rand(1, 100);
        if ($roll <= 6) {
            $text = $this->expr(0) . '; ' . $this->expr(0);
        } elseif ($roll <= 9) {
            $text = $this->constDeclaration();
        } elseif ($roll <= 12) {
            $text = $this->forbiddenStatement();
        } else {
            $text = $this->expr(0);
        }
        if (mt_rand(1, 20) === 1) {
            $text .= ';';
        }
        return [$text, $this->forbidden];
    }

    private function mark(string $what): void
    {
        $this->forbidden ??= $what;
    }

    private static function pick(array $items)
    {
        return $items[mt_rand(0, count($items) - 1)];
    }

    private function constDeclaration(): string
    {
        // Values and names that are no constant expression, or that the
        // engine reserves, are as welcome as the plain ones: the validator
        // may refuse them, but what it accepts must compile.
        $values = ['1', "'a'", '[1, 2]', '1 + 2', 'PHP_INT_MAX', '-1', 'true', 'null', "'x' . 'y'", '1 ? 2 : 3',
            '$a', 'strlen("a")', 'static::class', 'Foo::class', '$a ? 1 : 2', 'FUZZ_CONST', 'FuzzObj::LIMIT', '[1][0]',
            '$arr[0]', '"$a"', '$o->p', 'self::X', '(1)::X', '[1, 2][$i]', 'FUZZ_CONST ?: 2', 'isset($a)', 'empty(1)',
            '(int) 1', '!1', '~1', 'Foo::$p', '$a instanceof Foo'];
        $names = ['FUZZ_A', 'FUZZ_B', 'Fuzz_c', 'true', 'NULL', 'False', '__COMPILER_HALT_OFFSET__', 'FUZZ_CONST'];
        $text = 'const ' . self::pick($names) . ' = ' . self::pick($values);
        if (mt_rand(0, 3) === 0) {
            $text .= ', FUZZ_D = ' . self::pick($values);
        }
        return mt_rand(0, 1) ? $text : '1; ' . $text;
    }

    private function forbiddenStatement(): string
    {
        $cases = [
            ['if ($a) { 1; }', 'if'], ['while (0) {}', 'while'], ['echo $a', 'echo'], ['global $a', 'global'],
            ['static $a = 1', 'static variable'], ['unset($a)', 'unset'], ['return 1', 'return'],
            ['1 ?> x <?php 2', 'inline html'], ['function fz() {}', 'function declaration'],
            ['class Fz {}', 'class declaration'], ['throw new Exception()', 'throw'],
            ['foreach ($arr as $v) {}', 'foreach'], ['goto l; l: 1', 'goto'], ['namespace Fz; 1', 'namespace'],
            ['use Foo\Bar', 'use'], ['declare(ticks=1)', 'declare'], ['switch ($a) { default: 1; }', 'switch'],
            ['try { 1; } finally {}', 'try'], ['__halt_compiler()', 'halt compiler'], ['do {} while (0)', 'do'],
            ['for (;;) {}', 'for'], ['1; $a = 2', 'assignment'],
        ];
        [$text, $what] = self::pick($cases);
        $this->mark($what);
        return $text;
    }

    public function expr(int $depth): string
    {
        $this->budget--;
        if ($depth > 8 || $this->budget <= 0) {
            return $this->atom();
        }
        if (mt_rand(1, 100) <= $this->forbiddenPercent) {
            return $this->forbiddenExpr($depth);
        }
        switch (mt_rand(0, 21)) {
            case 0: case 1: case 2:
                return $this->atom();
            case 3: case 4:
                return $this->expr($depth + 1) . ' ' . self::pick(['+', '-', '*', '/', '%', '**', '.', '<<', '>>', '&', '|', '^',
                    '&&', '||', 'and', 'or', 'xor', '==', '!=', '===', '!==', '<', '<=', '>', '>=', '<=>', '<>']) . ' ' . $this->expr($depth + 1);
            case 5:
                return self::pick(['!', '~', '-', '+']) . $this->paren($this->expr($depth + 1));
            case 6:
                return self::pick(['(int)', '(integer)', '(float)', '(double)', '(string)', '(binary)', '(bool)', '(boolean)', '(array)', '(object)'])
                    . ' ' . $this->paren($this->expr($depth + 1));
            case 7:
                return 'isset(' . $this->lvalue($depth + 1) . (mt_rand(0, 3) === 0 ? ', ' . $this->lvalue($depth + 1) : '') . ')';
            case 8:
                return 'empty(' . $this->expr($depth + 1) . ')';
            case 9:
                return $this->paren($this->expr($depth + 1)) . ' ? ' . $this->expr($depth + 1) . ' : ' . $this->paren($this->expr($depth + 1));
            case 10:
                return $this->paren($this->expr($depth + 1)) . ' ?: ' . $this->paren($this->expr($depth + 1));
            case 11:
                return $this->arrayLiteral($depth + 1);
            case 12: case 13:
                return $this->lvalue($depth + 1);
            case 14: case 15: case 16:
                return $this->call($depth + 1);
            case 17:
                return $this->lvalue($depth + 1) . ' instanceof ' . self::pick(['Foo', '\Foo\Bar', 'stdClass', 'static', 'self', '$cls']);
            case 18:
                return $this->interpolated($depth + 1);
            case 19:
                return $this->paren($this->expr($depth + 1));
            case 20:
                if (mt_rand(0, 2) === 0) {
                    // A computed class: the compiler folds what it can.
                    return mt_rand(0, 3) === 0
                        ? $this->lvalue($depth + 1) . ' instanceof (' . $this->expr($depth + 1) . ')'
                        : $this->paren($this->expr($depth + 1)) . self::pick(['::X', '::LIMIT', '::$p', '::class', '::$count']);
                }
                return self::pick(['(1 ? 2 : $a)::X', '(1 || $a)::X', '(true ?: $a)::$p', '(0 && $a)::class',
                    '(empty($GLOBALS))::class', '(isset($GLOBALS))::X', 'isset($GLOBALS) instanceof Foo', '(!$GLOBALS)::X',
                    '[(1 ? $a ? 2 : 3 : 4) ?: 5]', '[(1 ? $a ?: 2 : 4) ? 5 : 6]', '[(0 ? 1 : $a ? 2 : 3) ? 4 : 5]',
                    '$x instanceof (1 ? "Foo" : $a)', '(1 ? 2 : $a) instanceof Foo', 'Foo::class', '$o::class', 'static::class', 'self::class', 'Foo::BAR', 'static::BAR',
                    'FuzzPure::LIMIT', 'Foo::$p', 'FuzzPure::$count', '$o::LIMIT', '(1)::X', '(1 + 1)::BAR', "('Foo')::BAR",
                    '(1)::$p', '$x instanceof (1)', "('')::X", '(null)::class', '("Foo")::class', '(FUZZ_CONST)::X', '(true)::$p',
                    "('FuzzObj')::LIMIT", "('Fuzz' . 'Obj')::LIMIT", '(-1)::X', '([])::X', '(1.5)::$p', "\$x instanceof ('Foo')",
                    'int::class', 'static::X', "('static')::X", '(PHP_EOL)::X', '($a)::X', '($o)::LIMIT']);
            default:
                return $this->callbackCall($depth + 1);
        }
    }

    private function paren(string $text): string
    {
        return '(' . $text . ')';
    }

    public function atom(): string
    {
        switch (mt_rand(0, 10)) {
            case 10:
                return $this->propertyRead();
            case 0: case 1: case 2:
                return self::pick(['$a', '$b', '$s', '$i', '$f', '$n', '$arr', '$o', '$x', '$undefined', '$this', '$GLOBALS', '$$name']);
            case 3:
                return (string) self::pick([0, 1, -1, 2, 3, 7, 42, 255, 1000, PHP_INT_MAX, '0x1F', '0b101', '017', '0o17', '1_000', '9223372036854775808']);
            case 4:
                return self::pick(['1.5', '0.0', '-0.0', '1e3', '1E-3', '.5', 'NAN', 'INF', 'PHP_FLOAT_EPSILON']);
            case 5: case 6:
                return $this->stringLiteral();
            case 7:
                return self::pick(['true', 'false', 'null', 'TRUE', 'Null', 'PHP_INT_MAX', 'PHP_EOL', 'E_ALL', 'M_PI', 'FUZZ_CONST',
                    '\PHP_VERSION', 'Foo\BAR', 'namespace\PHP_OS', 'UNDEFINED_CONST']);
            case 8:
                return self::pick(['[]', 'array()', '[1, 2, 3]', "['k' => 'v']", '[[1], [2]]']);
            default:
                return self::pick(['$arr[0]', "\$arr['k']", '$o->p', '$o?->p', '$arr[$i]', '$s[0]', '$o->list[1]']);
        }
    }

    public function stringLiteral(): string
    {
        switch (mt_rand(0, 7)) {
            case 0:
                return "'plain'";
            case 1:
                return "''";
            case 2:
                return "'with\0nul'";
            case 3:
                return '"esc\\n\\t\\x41\\u{1F600}\\101"';
            case 4:
                return "<<<EOT\nheredoc \$a\nEOT";
            case 5:
                return "<<<'EOT'\nnowdoc\nEOT";
            case 6:
                return "'" . str_repeat('x', mt_rand(0, 300)) . "'";
            default:
                $bytes = '';
                for ($n = mt_rand(1, 8); $n > 0; $n--) {
                    $bytes .= chr(mt_rand(0, 255));
                }
                return "'" . addcslashes($bytes, "'\\") . "'";
        }
    }

    private function lvalue(int $depth): string
    {
        switch (mt_rand(0, 8)) {
            case 8:
                return $this->propertyRead();
            case 0: case 1:
                return self::pick(['$a', '$arr', '$o', '$s', '$x']);
            case 2:
                return '$arr[' . $this->expr($depth + 1) . ']';
            case 3:
                return '$o->' . self::pick(['p', 'q', 'list', '{"p"}', '{$s}', '$name']);
            case 4:
                return '$o?->' . self::pick(['p', 'q']);
            case 5:
                return self::pick(['Foo::$p', 'FuzzPure::$count', '$o::$p', 'static::$p']);
            case 6:
                return '${' . $this->expr($depth + 1) . '}';
            default:
                return $this->lvalue($depth + 1) . '[' . $this->atom() . ']';
        }
    }

    /* A read of one of PHP 8.4's properties (plain ones on 8.2; see the
     * locals of fuzz_fire()): hooked, virtual, set-hooked and asymmetric
     * ones, an overriding hook, lazy ghosts and proxies, an initialized
     * proxy, and whole-object uses that read every property. */
    private function propertyRead(): string
    {
        if (mt_rand(0, 2) === 0) {
            return self::pick([
                'get_object_vars($h)', 'get_object_vars($hc)', 'get_object_vars($ghost)', 'get_object_vars($proxy)',
                'get_object_vars($ready)', '(array) $h', '(array) $ghost', '(array) $proxy', '(array) $lazyHooked',
                'count((array) $h)', '(bool) $ghost', '(string) $h', '(int) $proxy', '(object) $ghost', '$ghost == $twin',
                '$ghost != $twin', '$ghost === $twin', '$h == $hc', '$ghost <=> $proxy', '$ready == $ready', '$h == $h',
                'in_array($ghost, [$twin])', 'in_array($h, [$hc])', 'array_search($proxy, [$ghost])',
                'array_unique([$ghost, $twin], SORT_REGULAR)', 'serialize($h)', 'serialize($ghost)', 'serialize([$proxy])',
                "array_column([\$h], 'hooked')", "array_column([\$h, \$hc], 'virtual')", "array_column([\$ghost], 'p')",
                "array_column([\$proxy], 'rows', 'p')", "property_exists(\$ghost, 'rows')", "property_exists(\$proxy, 'zz')",
                "property_exists(\$h, 'virtual')", "method_exists(\$ghost, 'm')", 'get_class($proxy)', 'get_parent_class($hc)',
                '$proxy instanceof FuzzHeavy', "is_a(\$ghost, 'FuzzHeavy')", 'is_object($lazyHooked)', 'gettype($ghost)',
                'count($ghost)', 'array_keys((array) $ready)', "array_map('get_object_vars', [\$h])",
                "array_map('serialize', [\$ghost])", "array_filter([\$ghost], 'get_object_vars')", "array_map('count', [\$proxy])",
                'array_sum((array) $h)', "implode(',', (array) \$ghost)", "compact('h', 'ghost')", 'get_defined_vars()',
                'array_merge((array) $h, (array) $ready)', '[$h, $ghost] == [$hc, $twin]', '"{$h->hooked} $ghost->p"',
                '"$proxy->rows"', "unserialize(serialize(\$ghost), ['allowed_classes' => false])",
            ]);
        }
        $object = self::pick(['$h', '$h', '$hc', '$ghost', '$ghost', '$proxy', '$ready', '$lazyHooked', '$twin']);
        $property = self::pick(['plain', 'list', 'hooked', 'hooked', 'virtual', 'virtual', 'arrayHook', 'setOnly', 'writeOnly',
            'asym', 'asymList', 'inner', 'p', 'rows', 'q', 'missing']);
        $read = self::pick(["{$object}->$property", "{$object}?->$property", "{$object}->{'$property'}",
            "{$object}->$property", "{$object}->{$property}[0]", "{$object}->{$property}['a']"]);
        return self::pick([$read, $read, "isset($read)", "empty($read)", "$read == 1", "(string) $read", "(int) $read",
            "(bool) $read", "!$read", "$read ?: 0", "$read === null", "is_array($read)", "strlen($read)"]);
    }

    private function arrayLiteral(int $depth): string
    {
        $items = [];
        for ($n = mt_rand(0, 4); $n > 0; $n--) {
            $item = $this->expr($depth + 1);
            if (mt_rand(0, 2) === 0) {
                $item = $this->expr($depth + 1) . ' => ' . $item;
            }
            $items[] = $item;
        }
        return mt_rand(0, 3) === 0 ? 'array(' . implode(', ', $items) . ')' : '[' . implode(', ', $items) . ']';
    }

    private function interpolated(int $depth): string
    {
        return self::pick([
            '"x $a y"', '"{$arr[0]}"', '"${a}"', '"$o->p"', '"{$o->p}"', '"$arr[k]"', '"$arr[1]"',
            "<<<EOT\n{\$a} and \$b\nEOT",
        ]);
    }

    private function arguments(int $depth, int $min, int $max): string
    {
        $arguments = [];
        for ($n = mt_rand($min, $max); $n > 0; $n--) {
            $arguments[] = $this->expr($depth + 1);
        }
        return implode(', ', $arguments);
    }

    /* A whitelisted function that takes no callback and no reference. */
    private function call(int $depth): string
    {
        $plain = ['strlen', 'count', 'substr', 'strtoupper', 'trim', 'implode', 'explode', 'in_array', 'array_keys',
            'array_values', 'is_int', 'is_string', 'gettype', 'intval', 'strval', 'sprintf', 'str_pad', 'md5', 'sha1',
            'array_merge', 'array_slice', 'max_not_listed', 'version_compare', 'array_key_exists', 'get_class',
            'property_exists', 'is_a', 'serialize', 'current', 'key', 'compact', 'func_get_args', 'get_object_vars',
            'ini_get', 'str_contains', 'htmlspecialchars', 'floatval', 'fuzz_pure', 'fuzz_undefined', 'range',
            'array_fill', 'str_repeat'];
        if (mt_rand(0, 12) === 0) {
            return 'FuzzPure::twice(' . $this->expr($depth + 1) . ')';
        }
        if (mt_rand(0, 3) === 0) {
            return $this->guardedCall();
        }
        if (mt_rand(0, 12) === 0) {
            return "unserialize(\$s, " . self::pick(["['allowed_classes' => false]", "array('allowed_classes' => false)", "['allowed_classes' => FALSE]"]) . ')';
        }
        $name = self::pick($plain);
        if ($name === 'max_not_listed' || $name === 'str_contains') {
            $this->mark("call of $name, not whitelisted");
            $name = $name === 'max_not_listed' ? 'max' : $name;
        }
        // Arguments are generated only where they are used: what the
        // generator discards must not count as inserted.
        if ($name === 'str_repeat' || $name === 'range' || $name === 'array_fill') {
            $args = $name === 'range' ? '1, 3' : ($name === 'array_fill' ? '0, 2, $a' : "'ab', 3");
        } else {
            $args = $this->arguments($depth, 0, 3);
        }
        if (mt_rand(0, 30) === 0) {
            return "'$name'($args)";
        }
        $spelled = self::pick([$name, $name, $name, '\\' . $name, 'namespace\\' . $name]);
        return "$spelled($args)";
    }

    /* A call that the validator accepts and that only the guards before the
     * call can keep from running the application's code (objects, classes
     * to autoload), ending the request (arrays that contain themselves or
     * nest deeply, memory) or running past the budget; some that pass; and
     * functions of the setting that the child defines after registering
     * the statement. See the locals of fuzz_fire(). */
    private function guardedCall(): string
    {
        return self::pick([
            'trim($m)', 'strval($m)', "implode(',', [\$m])", "in_array(['x'], [[\$m]])", 'count($cnt)', 'strlen($m)',
            'serialize([$m])', "property_exists(\$bag, 'k')", "array_column([\$m], 'p')", 'md5($m)', 'htmlspecialchars($m)',
            'class_exists($missing)', "class_exists('FuzzMissing')", "is_subclass_of(\$missing, 'FuzzObj')",
            "is_a(\$missing, 'FuzzObj', true)", "method_exists(\$missing, 'm')", "property_exists(\$missing, 'p')",
            'get_parent_class($missing)', 'get_class_methods($missing)', "is_callable('FuzzMissing::m')",
            "is_callable([\$missing, 'm'])", 'get_class_vars($lazy)', 'interface_exists($missing)',
            'in_array([1], $self)', 'array_search([1], $self)', 'array_keys($self, [1])',
            'array_unique([$self, [1]], SORT_REGULAR)', 'count($self, COUNT_RECURSIVE)', 'array_merge_recursive($self, [1])',
            'serialize($self)', 'in_array([1], $deep)', 'count($deep, COUNT_RECURSIVE)', 'array_keys($GLOBALS)',
            "str_repeat('x', \$big)", "str_pad('x', \$big)", 'range(1, $big)', 'array_fill(0, $big, 0)',
            'array_pad([], $big, 0)', "sprintf('%' . \$big . 's', 'x')", 'number_format(1.5, $big)',
            'wordwrap($long, 1, $long, true)', 'chunk_split($long, 1, $long)', 'str_split(str_repeat($long, 100))',
            "levenshtein(\$long, \$long . 'b')", "crypt('x', '\$2y\$15\$abcdefghijklmnopqrstuv')", "crypt('x', '_zzzzsalt')",
            'implode($long, range(1, 10000))', "explode(',', str_repeat(',', \$big))", "substr_replace(\$long, \$long, 1)",
            'gettype($m)', 'get_class($m)', 'is_object($m)', 'count($self)', "str_repeat('x', 3)", 'class_exists($missing, false)',
            "levenshtein('a', 'b')", "sprintf('%5s', \$a)", 'is_array([$m])',
            "fuzz_late_cb('strlen', 'x')", "fuzz_late_cb('system', 'id')", "fuzz_late_cb('str_repeat', 'x')", 'fuzz_late_cb(null)',
            'fuzz_late_ref($a)', 'fuzz_late_ref()', 'fuzz_late_ref(1, $a)', 'FuzzLate::ref($a)',
        ]);
    }

    /* A function that takes a callback, given a harmless one or null. */
    private function callbackCall(int $depth): string
    {
        $callback = self::pick(["'strlen'", "'trim'", "'strtoupper'", "'intval'", "'is_int'", "'fuzz_pure'", 'null', "'md5'"]);
        switch (mt_rand(0, 5)) {
            case 0:
                return "array_map($callback, \$arr)";
            case 1:
                return 'array_filter($arr' . (mt_rand(0, 1) ? ", $callback" : '') . ')';
            case 2:
                return "array_udiff(\$arr, [1], 'strcmp')";
            case 3:
                return "array_map('htmlentities', \$arr)";
            case 4:
                return "fuzz_pure_cb($callback)";
            default:
                return "array_uintersect_uassoc(\$arr, \$arr, 'strcmp', 'strcasecmp')";
        }
    }

    private function forbiddenExpr(int $depth): string
    {
        $e = fn () => $this->expr($depth + 1);
        $cases = [
            fn () => ['$a = ' . $e(), 'assignment'],
            fn () => ['$arr[] = ' . $e(), 'assignment'],
            fn () => ['$o->p = ' . $e(), 'assignment'],
            fn () => ['$a ' . self::pick(['+=', '-=', '*=', '/=', '.=', '%=', '**=', '&=', '|=', '^=', '<<=', '>>=', '??=']) . ' ' . $e(), 'compound assignment'],
            fn () => ['[$a, $b] = $arr', 'destructuring'],
            fn () => ['list($a) = $arr', 'list assignment'],
            fn () => ['$a =& $b', 'reference assignment'],
            fn () => [self::pick(['$a++', '++$a', '$a--', '--$a', '$arr[0]++', '$o->p--']), 'increment'],
            fn () => ['$o->' . self::pick(['m', 'p', '{"m"}', '$name']) . '(' . $this->arguments($depth, 0, 2) . ')', 'method call'],
            fn () => ['$o?->m()', 'nullsafe method call'],
            fn () => [self::pick(['Foo::bar()', 'FuzzPure::other()', '$o::twice(1)', 'static::twice(1)', 'Foo::$m()']), 'static call not whitelisted'],
            fn () => ['new ' . self::pick(['Foo', 'stdClass', 'class {}', '$cls', 'FuzzPure']) . '()', 'new'],
            fn () => ['clone $o', 'clone'],
            fn () => ['print ' . $e(), 'print'],
            fn () => [self::pick(['exit', 'exit(1)', 'die', "die('x')"]), 'exit'],
            fn () => ["eval('1;')", 'eval'],
            fn () => [self::pick(['include', 'include_once', 'require', 'require_once']) . " 'fuzz-missing.php'", 'include'],
            fn () => ['function () { return 1; }', 'closure'],
            fn () => ['fn () => 1', 'arrow function'],
            fn () => ['static fn () => 1', 'arrow function'],
            fn () => ['`id`', 'backticks'],
            fn () => ['$a ?? ' . $e(), 'coalesce'],
            fn () => ['@' . $e(), 'silence'],
            fn () => [self::pick(['__LINE__', '__FILE__', '__DIR__', '__FUNCTION__', '__CLASS__', '__METHOD__', '__NAMESPACE__']), 'magic constant'],
            fn () => [self::pick(['system', 'exec', 'shell_exec', 'passthru', 'unlink', 'file_put_contents', 'file_get_contents',
                'fopen', 'call_user_func', 'call_user_func_array', 'extract', 'parse_str', 'usort', 'var_dump', 'printf',
                'ini_set', 'putenv', 'header', 'mb_strlen', 'array_push', 'preg_replace_callback', 'STRLEN', 'Count',
                'Strlen', 'assert', 'set_error_handler', 'iterator_apply', 'mt_srand']) . '(' . $this->arguments($depth, 0, 2) . ')', 'call not whitelisted'],
            fn () => [self::pick(['$f', '$arr[0]', '$o->p', '($f)', "'sys' . 'tem'", '[$o, "m"]', '"strlen$a"', '"{$s}"']) . '(' . $this->arguments($depth, 0, 1) . ')', 'computed callee'],
            fn () => [self::pick(["'system'('id')", "'STRLEN'(\$s)", "'\\\\strlen'(\$s)"]), 'string callee not whitelisted'],
            fn () => [self::pick(['settype($a, "int")', 'array_walk($arr, "trim")', 'array_splice($arr, 1)', 'array_multisort($arr)',
                'fuzz_pure_ref($a)', 'array_walk_recursive($arr, "strlen")']), 'by-reference argument'],
            fn () => [self::pick(["array_map('system', \$arr)", "array_map('array_map', \$arr)", 'array_map($f, $arr)',
                'array_map(function ($v) { return $v; }, $arr)', 'array_map(fn ($v) => $v, $arr)', "array_map([\$o, 'm'], \$arr)",
                "array_map('FuzzPure::twice', \$arr)", "array_filter(\$arr, 'fuzz_pure_ref')", "array_filter(\$arr, 'settype')",
                "array_filter(\$arr, 'unserialize')", "array_reduce(\$arr, 'array_filter')", "array_udiff(\$arr, [1], 'system')",
                "array_udiff_uassoc(\$arr, [1], 'strcmp', 'exec')", "array_diff_ukey(\$arr, [1], \$f)", "fuzz_pure_cb('system')",
                "fuzz_pure_cb(\$f)", "array_map('money_format', \$arr)", "array_filter(\$arr, 'STRLEN')", "array_map(callback: 'system', array: \$arr)",
                "array_map(...\$args)", "array_map(SYSTEM_NAME, \$arr)", "array_map('sys' . 'tem', \$arr)", "array_filter(\$arr, \"sys\\x74em\")",
                "is_callable('strlen') ? array_map('exec', \$arr) : 1", "array_map(null, \$arr, ...\$more)"]), 'forbidden callback'],
            fn () => [self::pick(['unserialize($s)', "unserialize(\$s, ['allowed_classes' => true])", "unserialize(\$s, ['allowed_classes' => ['Foo']])",
                "unserialize(\$s, \$options)", "unserialize(\$s, ['allowed_classes' => false, 'max_depth' => 1])", "unserialize(options: [], data: \$s)",
                "UNSERIALIZE(\$s, ['allowed_classes' => false])"]), 'unserialize with classes'],
            fn () => [self::pick(['money_format(1)', 'get_magic_quotes_gpc()', 'md5file("x")', 'hebrevc("x")']), 'application function under a listed name'],
            fn () => [self::pick(['md5_file($path)', 'sha1_file($url)', 'md5_file($app)', "md5_file('php://stdin')", 'str_shuffle($a)',
                'array_rand($arr)', "strtok(' ')", "strtok(\$a, ' ')", 'getlastmod()', 'getmyuid()', 'sys_get_temp_dir()',
                'get_current_user()', "array_reduce(\$arr, 'strcmp')", 'mt_rand()', 'random_int(1, 2)', 'uniqid()', 'next($ptr)',
                'file_exists($path)', 'realpath($path)']), 'I/O or hidden state'],
            fn () => [self::pick(["array_map('str_repeat', \$arr, \$arr)", "array_filter(\$arr, 'class_exists')",
                "array_map('is_callable', \$arr)", "array_udiff(\$arr, [1], 'levenshtein')", "array_map('sprintf', \$arr)",
                "array_map('range', \$arr, \$arr)", "fuzz_pure_cb('str_pad')"]), 'callback of value-driven cost'],
            fn () => ['[&$a]', 'reference in array'],
            fn () => ["['k' => &\$a]", 'reference in array'],
            fn () => ['strlen(...)', 'first-class callable'],
            fn () => ['[...$arr]', 'unpacking'],
            fn () => ['throw new Exception()', 'throw'],
            fn () => ['match ($a) { default => 1 }', 'match'],
            fn () => ['yield 1', 'yield'],
            fn () => ['"{$o->m()}"', 'method call in string'],
            fn () => ['"${f()}"', 'call in string'],
            fn () => ['(unset) $a', 'unset cast'],
        ];
        [$text, $what] = self::pick($cases)();
        $this->mark($what);
        return $text;
    }
}
