--TEST--
Statements the fuzzer found: forms that the compiler refuses with a fatal error are refused, and what passes runs at a breakpoint without ending the request
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/verdicts.inc';

class FuzzObj
{
    const LIMIT = 2;
    public static $p = 1;
}

$statements = [
    // each was accepted, and ended the request with a fatal error when it ran
    '(1)::class',
    '(true)::$p',
    '(PHP_INT_MAX)::$p',
    '(1 + 1)::X',
    '(1 ? 2 : $a)::X',
    '(1 || $a)::X',
    '(empty($GLOBALS))::class',
    '(isset($GLOBALS))::X',
    '$o->p instanceof (empty($GLOBALS))',
    '$x instanceof (1)',
    "('static')::X",
    "('\\\\self')::X",
    "\$x instanceof ('static')",
    '1; const X = $a',
    '1; const X = strlen("a")',
    '1; const X = static::class',
    '1; const true = 1',
    '1; const NULL = 2',
    '[[] => 1]',
    '[([] + []) => 1]',
    '[(1 ? [] : $a) => 2]',
    '[(1 ? $a ? 2 : 3 : 4) ?: 5]',
    '[(1 ? $a ? 2 : 3 : 4) ? 5 : 6]',
    '[(1 ? $a ?: 2 : 4) ? 5 : 6]',
    // near them, and fine
    'const X = 1',
    '1; const Y = [1, 2][0] + PHP_INT_MAX',
    '[$a => 1]',
    '[[$a] => 1]',
    '($a ? 1 : 2)::X',
    "('FuzzObj')::LIMIT",
    "('Fuzz' . 'Obj')::\$p",
    'static::class',
    '$x instanceof static',
    '$x instanceof ($a)',
    '(empty($GLOBALS["a"]))::class',
    '[(1 ? ($a ? 2 : 3) : 4) ?: 5]',
    '[(1 ? $a ?: 2 : 4) ?: 5]',
    '[($b ? $a ? 2 : 3 : 4) ?: 5]',
];
print_verdicts($statements);

// Whatever passes is compiled and run at a breakpoint, as a watch
// expression and as a condition; a fatal error would end the test here.
$a = 'k';
$x = 1;
foreach ($statements as $n => $statement) {
    if (@moorlantern_debugger_valid_statement($statement)) {
        moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '$0', ['snapshotId' => "l$n", 'expressions' => [$statement]]);
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "s$n", 'condition' => $statement]);
        @moorlantern_debugger_logpoint("l$n");
        @moorlantern_debugger_snapshot("s$n");
    }
}
echo count(moorlantern_debugger_list_logpoints()), " messages; the request goes on\n";
?>
--EXPECT--
(1)::class => fail [Condition contains invalid operations]
(true)::$p => fail [Condition contains invalid operations]
(PHP_INT_MAX)::$p => fail [Condition contains invalid operations]
(1 + 1)::X => fail [Condition contains invalid operations]
(1 ? 2 : $a)::X => fail [Condition contains invalid operations]
(1 || $a)::X => fail [Condition contains invalid operations]
(empty($GLOBALS))::class => fail [Condition contains invalid operations]
(isset($GLOBALS))::X => fail [Condition contains invalid operations]
$o->p instanceof (empty($GLOBALS)) => fail [Condition contains invalid operations]
$x instanceof (1) => fail [Condition contains invalid operations]
('static')::X => fail [Condition contains invalid operations]
('\\self')::X => fail [Condition contains invalid operations]
$x instanceof ('static') => fail [Condition contains invalid operations]
1; const X = $a => fail [Condition contains invalid operations]
1; const X = strlen("a") => fail [Condition contains invalid operations]
1; const X = static::class => fail [Condition contains invalid operations]
1; const true = 1 => fail [Condition contains invalid operations]
1; const NULL = 2 => fail [Condition contains invalid operations]
[[] => 1] => fail [Condition contains invalid operations]
[([] + []) => 1] => fail [Condition contains invalid operations]
[(1 ? [] : $a) => 2] => fail [Condition contains invalid operations]
[(1 ? $a ? 2 : 3 : 4) ?: 5] => fail [Condition contains invalid operations]
[(1 ? $a ? 2 : 3 : 4) ? 5 : 6] => fail [Condition contains invalid operations]
[(1 ? $a ?: 2 : 4) ? 5 : 6] => fail [Condition contains invalid operations]
const X = 1 => pass
1; const Y = [1, 2][0] + PHP_INT_MAX => pass
[$a => 1] => pass
[[$a] => 1] => pass
($a ? 1 : 2)::X => pass
('FuzzObj')::LIMIT => pass
('Fuzz' . 'Obj')::$p => pass
static::class => pass
$x instanceof static => pass
$x instanceof ($a) => pass
(empty($GLOBALS["a"]))::class => pass
[(1 ? ($a ? 2 : 3) : 4) ?: 5] => pass
[(1 ? $a ?: 2 : 4) ?: 5] => pass
[($b ? $a ? 2 : 3 : 4) ?: 5] => pass
14 messages; the request goes on
