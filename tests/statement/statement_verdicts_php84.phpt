--TEST--
Validator verdicts on PHP 8.4: exit and die are calls that no setting allows, $a{0} no longer parses, and the syntax of PHP 8.3 and 8.4 is refused where it does more than read
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip PHP 8.4 on: statement_verdicts_php82.phpt has PHP 8.2');
--INI--
moorlantern_debugger.function_whitelist=exit,die,EXIT,Die
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
print_verdicts([
    // calls of the function exit, whatever the setting lists
    'exit',
    'exit()',
    'exit(1)',
    'die("bye")',
    'EXIT(0)',
    '\exit()',
    '\Die()',
    '$x > 1 || exit(1)',
    'strlen(exit())',
    'array_map("exit", [1])',
    'array_map("die", [1])',
    'exit(...)',
    // the parser refuses the braces of an offset itself
    '$a{0}',
    '$a{1}',
    '"x{$a[1]{2}}"',
    // PHP 8.3: a class constant named by an expression
    'Foo::{$name}',
    'Foo::{"BAR"}', // the parser makes it Foo::BAR
    // PHP 8.4: new without parentheses, property hooks, their magic constant
    'new Foo()->bar',
    'new Foo()->m()',
    'new class { public int $x { get => 1; } }',
    'new class { public private(set) int $x = 1; }',
    '__PROPERTY__',
    'parent::$x::get()',
    // compiled specially (sprintf) or called without a frame (in_array) by
    // PHP 8.4's compiler: the evaluator calls them as functions, as before
    'sprintf("%s-%d", $a, $b)',
    'in_array($x, [1, 2], true)',
]);
?>
--EXPECT--
exit => fail [Condition contains invalid operations]
exit() => fail [Condition contains invalid operations]
exit(1) => fail [Condition contains invalid operations]
die("bye") => fail [Condition contains invalid operations]
EXIT(0) => fail [Condition contains invalid operations]
\exit() => fail [Condition contains invalid operations]
\Die() => fail [Condition contains invalid operations]
$x > 1 || exit(1) => fail [Condition contains invalid operations]
strlen(exit()) => fail [Condition contains invalid operations]
array_map("exit", [1]) => fail [Condition contains invalid operations]
array_map("die", [1]) => fail [Condition contains invalid operations]
exit(...) => fail [Condition contains invalid operations]
$a{0} => fail [Unable to compile condition.]
$a{1} => fail [Unable to compile condition.]
"x{$a[1]{2}}" => fail [Unable to compile condition.]
Foo::{$name} => fail [Condition contains invalid operations]
Foo::{"BAR"} => pass
new Foo()->bar => fail [Condition contains invalid operations]
new Foo()->m() => fail [Condition contains invalid operations]
new class { public int $x { get => 1; } } => fail [Condition contains invalid operations]
new class { public private(set) int $x = 1; } => fail [Condition contains invalid operations]
__PROPERTY__ => fail [Condition contains invalid operations]
parent::$x::get() => fail [Condition contains invalid operations]
sprintf("%s-%d", $a, $b) => pass
in_array($x, [1, 2], true) => pass
