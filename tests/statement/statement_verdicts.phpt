--TEST--
Validator verdicts on conditions and expressions, one warning per rejection
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
print_verdicts([
    '',
    '$x > 1',
    'isset($a[\'k\']) && !empty($b)',
    '(int) $x',
    '-$x',
    '+$x',
    '!$x',
    '$a ? $b : $c',
    '$a ?: $b',
    '[1, 2]',
    'list($a, $b)',
    'array(1, list($a))',
    '$o->p',
    '$o?->p',
    'Foo::BAR',
    'A::$p',
    'Foo::class',
    '$x instanceof Foo',
    'count($a) > 0',
    'strlen($s)',
    '\strlen($s)',
    '"a $x b {$y[1]}"',
    '$$name',
    '1; 2',
    'const X = 1',
    '$x > 1;',
    '$x = 1',
    '$x++',
    '$o->m()',
    '$o?->m()',
    'new Foo()',
    'clone $x',
    'print 1',
    'exit',
    'eval(\'1\')',
    'include \'f\'',
    'function () {}',
    'fn() => 1',
    '$x ?? 1',
    '$x ??= 1',
    '__LINE__',
    '@$x',
    '`ls`',
    'COUNT($a)',
    '$f()',
    'Foo::bar()',
    'Foo::$m()',
    '$class::bar()',
    '$a[lookup()]',
    '"{$o->m()}"',
    '1; $x = 2',
    'if ($x) { 1; }',
    'match ($x) { 1 => 2 }',
    'throw $e',
    'strlen(...)',
    'strlen(string: $s)',
    'strlen(...$args)',
    '[$a, $b] = $c',
    '1 ?> text <?php 2',
    '$x >',
    '$x > 1 // comment',
    '0) + (1',
    // parsed, but refused by the compiler (a fatal error at the breakpoint) or writing
    '$a[]',
    '[&$a["x"], &$created]',
    'isset(1 + 1)',
    'isset(Foo::BAR)',
    'isset($a[1], $o->p, A::$s)',
    '1 instanceof Foo',
    'PHP_INT_MAX instanceof Foo',
    '$x instanceof Foo',
    '(unset) $x',
    '[1, , 2]',
    '1 ? 2 : 3 ? 4 : 5',
    '1 ?: 2 ? 3 : 4',
    '1 ? 2 : 3 ?: 4',
    '(1 ? 2 : 3) ? 4 : 5',
    '1 ?: 2 ?: 3',
    '(1 + 1)::class',
    '$x::class',
    '(1)::class',
    '[1, 2]::X',
    'Foo::BAR::$baz',
    '$x instanceof (1)',
    '[[1] => 2]',
    '["a" => 1, Foo::BAR => 2]',
    '"Foo"::BAR',
    '$x::BAR',
    '[$k => 1, "a" => 2]',
    '$x instanceof $y',
]);
?>
--EXPECT--
 => pass
$x > 1 => pass
isset($a['k']) && !empty($b) => pass
(int) $x => pass
-$x => pass
+$x => pass
!$x => pass
$a ? $b : $c => pass
$a ?: $b => pass
[1, 2] => pass
list($a, $b) => fail [Unable to compile condition.]
array(1, list($a)) => fail [Condition contains invalid operations]
$o->p => pass
$o?->p => pass
Foo::BAR => pass
A::$p => pass
Foo::class => pass
$x instanceof Foo => pass
count($a) > 0 => pass
strlen($s) => pass
\strlen($s) => pass
"a $x b {$y[1]}" => pass
$$name => pass
1; 2 => pass
const X = 1 => pass
$x > 1; => pass
$x = 1 => fail [Condition contains invalid operations]
$x++ => fail [Condition contains invalid operations]
$o->m() => fail [Condition contains invalid operations]
$o?->m() => fail [Condition contains invalid operations]
new Foo() => fail [Condition contains invalid operations]
clone $x => fail [Condition contains invalid operations]
print 1 => fail [Condition contains invalid operations]
exit => fail [Condition contains invalid operations]
eval('1') => fail [Condition contains invalid operations]
include 'f' => fail [Condition contains invalid operations]
function () {} => fail [Condition contains invalid operations]
fn() => 1 => fail [Condition contains invalid operations]
$x ?? 1 => fail [Condition contains invalid operations]
$x ??= 1 => fail [Condition contains invalid operations]
__LINE__ => fail [Condition contains invalid operations]
@$x => fail [Condition contains invalid operations]
`ls` => fail [Condition contains invalid operations]
COUNT($a) => fail [Condition contains invalid operations]
$f() => fail [Condition contains invalid operations]
Foo::bar() => fail [Condition contains invalid operations]
Foo::$m() => fail [Condition contains invalid operations]
$class::bar() => fail [Condition contains invalid operations]
$a[lookup()] => fail [Condition contains invalid operations]
"{$o->m()}" => fail [Condition contains invalid operations]
1; $x = 2 => fail [Condition contains invalid operations]
if ($x) { 1; } => fail [Condition contains invalid operations]
match ($x) { 1 => 2 } => fail [Condition contains invalid operations]
throw $e => fail [Condition contains invalid operations]
strlen(...) => fail [Condition contains invalid operations]
strlen(string: $s) => fail [Condition contains invalid operations]
strlen(...$args) => fail [Condition contains invalid operations]
[$a, $b] = $c => fail [Condition contains invalid operations]
1 ?> text <?php 2 => fail [Condition contains invalid operations]
$x > => fail [Unable to compile condition.]
$x > 1 // comment => fail [Unable to compile condition.]
0) + (1 => fail [Unable to compile condition.]
$a[] => fail [Condition contains invalid operations]
[&$a["x"], &$created] => fail [Condition contains invalid operations]
isset(1 + 1) => fail [Condition contains invalid operations]
isset(Foo::BAR) => fail [Condition contains invalid operations]
isset($a[1], $o->p, A::$s) => pass
1 instanceof Foo => fail [Condition contains invalid operations]
PHP_INT_MAX instanceof Foo => fail [Condition contains invalid operations]
$x instanceof Foo => pass
(unset) $x => fail [Condition contains invalid operations]
[1, , 2] => fail [Condition contains invalid operations]
1 ? 2 : 3 ? 4 : 5 => fail [Condition contains invalid operations]
1 ?: 2 ? 3 : 4 => fail [Condition contains invalid operations]
1 ? 2 : 3 ?: 4 => fail [Condition contains invalid operations]
(1 ? 2 : 3) ? 4 : 5 => pass
1 ?: 2 ?: 3 => pass
(1 + 1)::class => fail [Condition contains invalid operations]
$x::class => pass
(1)::class => fail [Condition contains invalid operations]
[1, 2]::X => fail [Condition contains invalid operations]
Foo::BAR::$baz => fail [Condition contains invalid operations]
$x instanceof (1) => fail [Condition contains invalid operations]
[[1] => 2] => fail [Condition contains invalid operations]
["a" => 1, Foo::BAR => 2] => fail [Condition contains invalid operations]
"Foo"::BAR => pass
$x::BAR => pass
[$k => 1, "a" => 2] => pass
$x instanceof $y => pass
