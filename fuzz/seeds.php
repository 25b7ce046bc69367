<?php
/* Statements that mutation starts from, besides the generated ones: the
 * forms the validator must accept and the near misses it must refuse. */
return [
    '', ';', '$x > 1', "isset(\$a['k']) && !empty(\$b)", '(int) $x', '-$x', '!$x', '$a ? $b : $c', '$a ?: $b',
    '[1, 2]', "['k' => \$v, 2 => [3]]", 'array(1, 2)', '$o->p', '$o?->p', '$o->{"p"}', 'Foo::BAR', 'A::$p',
    'Foo::class', '$x::class', 'static::class', '$x instanceof Foo', '$x instanceof $y', 'count($a) > 0',
    'strlen($s)', '\strlen($s)', 'namespace\strlen($s)', "'strlen'(\$s)", '"a $x b {$y[1]}"', '"${x}"',
    "<<<EOT\n{\$a->b} \$c[1]\nEOT", "<<<'EOT'\nraw\nEOT", '$$name', '${"a" . $b}', '1; 2', 'const X = 1',
    'const X = 1, Y = [2]', '1; const X = 1', '$x > 1;', "array_map('strlen', \$a)", 'array_filter($a)',
    "array_filter(\$a, null)", "unserialize(\$s, ['allowed_classes' => false])", "array_udiff(\$a, \$b, 'strcmp')",
    'fuzz_pure($a)', 'FuzzPure::twice(2)', 'fuzz_pure_cb(null)', "fuzz_pure_cb('strlen')", "in_array(1, \$a, true)",
    "sprintf('%s-%d', \$a, 3)", "implode(',', array_keys(\$a))", 'empty($a[0]->p)', "isset(\$a, \$b['x'][0])",
    '$a <=> $b', '$a ** 2 ** 3', '1 + 2 * 3 - 4 / 5 % 6', "'a' . 'b' . \$c", '$a && $b || !$c xor $d',
    '~$a & $b | $c ^ $d << 1 >> 2', "\"esc\\x41\\u{263A}\\101\\n\"", "'nul\0byte'", "\$a\0 = 1", '0x1F + 0b11 + 0o17 + 1_000',
    '1.5e3 + .5', 'PHP_INT_MAX + 1', '\PHP_EOL', 'E_ALL & ~E_NOTICE', '(object) [\'a\' => 1]', '(array) $o',
    '$arr[$i][$j]', '$o->list[0]->p', 'get_class($o)', "is_a(\$o, 'Foo')", 'max($a, $b)', 'STRLEN($s)',
    '$x = 1', '$x++', '--$x', '$o->m()', '$o?->m()', 'new Foo()', 'clone $x', 'print 1', 'exit', "eval('1')",
    "include 'f'", 'function () {}', 'fn() => 1', '$x ?? 1', '$x ??= 1', '__LINE__', '@$x', '`ls`', '$f()',
    'Foo::bar()', 'Foo::$m()', '$class::bar()', '$a[lookup()]', '"{$o->m()}"', '1; $x = 2', 'if ($x) { 1; }',
    'match ($x) { 1 => 2 }', 'throw $e', 'strlen(...)', 'strlen(string: $s)', 'strlen(...$args)', '[$a, $b] = $c',
    '1 ?> text <?php 2', '$x >', '$x > 1 // comment', '0) + (1', '$a[]', '[&$a]', 'isset(1 + 1)', '(unset) $x',
    '[1, , 2]', '1 ? 2 : 3 ? 4 : 5', '(1 + 1)::class', "array_map('system', \$a)", 'settype($a, "int")',
    'unserialize($s)', "array_walk(\$a, 'trim')", 'money_format(1)', "\$a{0}", "'\\u{110000}'", "\"\\u{110000}\"",
    '$a /* unterminated', "<<<EOT\n  a\n\tEOT", '1_', '0x', '"$a[-1]"', '"$a[0x1]"', "\"\$a[\$b]\"",
    '$a?->b?->c', 'Foo::{"BAR"}', 'Foo::class::BAR', '$a::$b::$c', 'X::Y::Z', '[1, 2][0]', "'abc'[1]", '"abc"[1]',
    '(function () {})()', '(fn () => 1)()', "['strlen', 'x'][0](\$s)", 'declare(strict_types=1)', '#[A] fn () => 1',
];
