--TEST--
Validator verdicts on PHP 8.2: exit and die are refused as their own syntax (and as names of functions, whatever the setting lists), $a{0} parses only to be refused, and the syntax of later engines does not parse
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID >= 80300) die('skip PHP 8.2 only: statement_verdicts_php84.phpt has PHP 8.4');
--INI--
moorlantern_debugger.function_whitelist=exit,die,EXIT,Die
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
print_verdicts([
    'exit',
    'exit()',
    'exit(1)',
    'die("bye")',
    'EXIT(0)',
    '\exit()',
    '\Die()',
    '$x > 1 || exit(1)',
    'array_map("exit", [1])',
    // parsed, and refused by the compiler with a fatal error (the fuzzer
    // found the first accepted)
    '$a{0}',
    '$a{1}',
    '"x{$a[1]{2}}"',
    // the syntax of PHP 8.3 and 8.4
    'Foo::{$name}',
    'new Foo()->bar',
    'new class { public int $x { get => 1; } }',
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
array_map("exit", [1]) => fail [Condition contains invalid operations]
$a{0} => fail [Condition contains invalid operations]
$a{1} => fail [Condition contains invalid operations]
"x{$a[1]{2}}" => fail [Condition contains invalid operations]
Foo::{$name} => fail [Unable to compile condition.]
new Foo()->bar => fail [Unable to compile condition.]
new class { public int $x { get => 1; } } => fail [Unable to compile condition.]
sprintf("%s-%d", $a, $b) => pass
in_array($x, [1, 2], true) => pass
