--TEST--
Whitelisted functions cannot run other functions, write the caller's variables or instantiate classes
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
print_verdicts([
    // callbacks: only null (where accepted) or the name of a harmless whitelisted function
    "array_map('system', ['id'])",
    "array_filter(\$a, 'exec')",
    "array_reduce(\$a, 'passthru')",
    "array_map(\$f, \$a)",
    "array_map(strlen(...), \$a)",
    "array_map(fn(\$x) => \$x, \$a)",
    "array_map(['Foo', 'bar'], \$a)",
    "array_map('TRIM', \$a)",
    "array_map('array_map', \$a)",
    "array_map('array_udiff', \$a)",
    "array_map('settype', \$a)",
    "array_map('unserialize', \$a)",
    "array_map(callback: 'system', array: \$a)",
    "array_map('trim', \$a)",
    "array_map(null, \$a, \$b)",
    "array_map(NULL, \$a)",
    "array_filter(\$a)",
    "array_filter(\$a, null)",
    "array_filter(\$a, 'strlen')",
    "array_reduce(\$a, 'max')",
    "array_reduce(\$a, 'max', 0) > 1",
    "array_udiff(\$a, \$b, 'strcmp')",
    "array_udiff(\$a, \$b, 'system')",
    "array_udiff(\$a, \$b, null)",
    "array_udiff_uassoc(\$a, \$b, 'strcmp', 'strcmp')",
    "array_udiff_uassoc(\$a, \$b, 'strcmp', 'exec')",
    "array_udiff_uassoc(\$a, \$b, 'exec', 'strcmp')",
    "array_uintersect_uassoc(\$a, \$b, \$c, 'strcmp', 'strcasecmp')",
    "array_diff_ukey(\$a, \$b, 'shell_exec')",
    "array_intersect_uassoc(\$a, \$b, 'strcmp')",
    // by-reference and prefer-reference parameters
    "settype(\$x, 'int')",
    "array_splice(\$a, 0)",
    "array_multisort(\$a)",
    "array_walk(\$a, 'trim')",
    "array_walk_recursive(\$a, 'trim')",
    "is_callable(\$f, false, \$name)",
    "is_callable(\$f)",
    // unserialize only without classes
    "unserialize(\$s)",
    "unserialize(\$s, \$options)",
    "unserialize(\$s, ['allowed_classes' => false])",
    "unserialize(\$s, array('allowed_classes' => FALSE))",
    "unserialize(\$s, ['allowed_classes' => true])",
    "unserialize(\$s, ['allowed_classes' => ['Foo']])",
    "unserialize(\$s, ['allowed_classes' => false, 'max_depth' => 1])",
    "unserialize(\$s, ['ALLOWED_CLASSES' => false])",
    "unserialize(\$s, [\$k => false])",
    "unserialize(options: ['allowed_classes' => false], data: \$s)",
]);
?>
--EXPECT--
array_map('system', ['id']) => fail [Condition contains invalid operations]
array_filter($a, 'exec') => fail [Condition contains invalid operations]
array_reduce($a, 'passthru') => fail [Condition contains invalid operations]
array_map($f, $a) => fail [Condition contains invalid operations]
array_map(strlen(...), $a) => fail [Condition contains invalid operations]
array_map(fn($x) => $x, $a) => fail [Condition contains invalid operations]
array_map(['Foo', 'bar'], $a) => fail [Condition contains invalid operations]
array_map('TRIM', $a) => fail [Condition contains invalid operations]
array_map('array_map', $a) => fail [Condition contains invalid operations]
array_map('array_udiff', $a) => fail [Condition contains invalid operations]
array_map('settype', $a) => fail [Condition contains invalid operations]
array_map('unserialize', $a) => fail [Condition contains invalid operations]
array_map(callback: 'system', array: $a) => fail [Condition contains invalid operations]
array_map('trim', $a) => pass
array_map(null, $a, $b) => pass
array_map(NULL, $a) => pass
array_filter($a) => pass
array_filter($a, null) => pass
array_filter($a, 'strlen') => pass
array_reduce($a, 'max') => fail [Condition contains invalid operations]
array_reduce($a, 'max', 0) > 1 => fail [Condition contains invalid operations]
array_udiff($a, $b, 'strcmp') => pass
array_udiff($a, $b, 'system') => fail [Condition contains invalid operations]
array_udiff($a, $b, null) => fail [Condition contains invalid operations]
array_udiff_uassoc($a, $b, 'strcmp', 'strcmp') => pass
array_udiff_uassoc($a, $b, 'strcmp', 'exec') => fail [Condition contains invalid operations]
array_udiff_uassoc($a, $b, 'exec', 'strcmp') => fail [Condition contains invalid operations]
array_uintersect_uassoc($a, $b, $c, 'strcmp', 'strcasecmp') => pass
array_diff_ukey($a, $b, 'shell_exec') => fail [Condition contains invalid operations]
array_intersect_uassoc($a, $b, 'strcmp') => pass
settype($x, 'int') => fail [Condition contains invalid operations]
array_splice($a, 0) => fail [Condition contains invalid operations]
array_multisort($a) => fail [Condition contains invalid operations]
array_walk($a, 'trim') => fail [Condition contains invalid operations]
array_walk_recursive($a, 'trim') => fail [Condition contains invalid operations]
is_callable($f, false, $name) => fail [Condition contains invalid operations]
is_callable($f) => pass
unserialize($s) => fail [Condition contains invalid operations]
unserialize($s, $options) => fail [Condition contains invalid operations]
unserialize($s, ['allowed_classes' => false]) => pass
unserialize($s, array('allowed_classes' => FALSE)) => pass
unserialize($s, ['allowed_classes' => true]) => fail [Condition contains invalid operations]
unserialize($s, ['allowed_classes' => ['Foo']]) => fail [Condition contains invalid operations]
unserialize($s, ['allowed_classes' => false, 'max_depth' => 1]) => fail [Condition contains invalid operations]
unserialize($s, ['ALLOWED_CLASSES' => false]) => fail [Condition contains invalid operations]
unserialize($s, [$k => false]) => fail [Condition contains invalid operations]
unserialize(options: ['allowed_classes' => false], data: $s) => fail [Condition contains invalid operations]
