--TEST--
A callback may only name an engine function whose cost the sizes of its arguments bound and that looks up no class: the engine calls callbacks without the guards
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
print_verdicts([
    // grows with an argument's value, or looks up classes
    "array_map('str_repeat', \$strings, \$counts)",
    "array_map('str_pad', \$strings, \$widths)",
    "array_map('range', \$starts, \$ends)",
    "array_map('sprintf', \$formats, \$values)",
    "array_map('crypt', \$passwords, \$salts)",
    "array_map('levenshtein', \$a, \$b)",
    "array_map('number_format', \$a, \$decimals)",
    "array_map('implode', \$separators, \$lists)",
    "array_map('str_word_count', \$a)",
    "array_filter(\$names, 'class_exists')",
    "array_filter(\$names, 'is_callable')",
    "array_filter(\$names, 'get_class_vars')",
    "array_udiff(\$a, \$b, 'levenshtein')",
    // bounded by the sizes of the arguments
    "array_map('trim', \$a)",
    "array_map('htmlentities', \$a)",
    "array_map('serialize', \$a)",
    "array_filter(\$a, 'is_object')",
    "array_udiff(\$a, \$b, 'strcmp')",
    "array_uintersect_uassoc(\$a, \$b, 'strcasecmp', 'strcmp')",
]);
?>
--EXPECT--
array_map('str_repeat', $strings, $counts) => fail [Condition contains invalid operations]
array_map('str_pad', $strings, $widths) => fail [Condition contains invalid operations]
array_map('range', $starts, $ends) => fail [Condition contains invalid operations]
array_map('sprintf', $formats, $values) => fail [Condition contains invalid operations]
array_map('crypt', $passwords, $salts) => fail [Condition contains invalid operations]
array_map('levenshtein', $a, $b) => fail [Condition contains invalid operations]
array_map('number_format', $a, $decimals) => fail [Condition contains invalid operations]
array_map('implode', $separators, $lists) => fail [Condition contains invalid operations]
array_map('str_word_count', $a) => fail [Condition contains invalid operations]
array_filter($names, 'class_exists') => fail [Condition contains invalid operations]
array_filter($names, 'is_callable') => fail [Condition contains invalid operations]
array_filter($names, 'get_class_vars') => fail [Condition contains invalid operations]
array_udiff($a, $b, 'levenshtein') => fail [Condition contains invalid operations]
array_map('trim', $a) => pass
array_map('htmlentities', $a) => pass
array_map('serialize', $a) => pass
array_filter($a, 'is_object') => pass
array_udiff($a, $b, 'strcmp') => pass
array_uintersect_uassoc($a, $b, 'strcasecmp', 'strcmp') => pass
