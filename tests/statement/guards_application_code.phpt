--TEST--
Calls that would run the application's code through their arguments fail: objects (looked for in nested arrays), except where only their type or identity is looked at, and names of classes that are not loaded where the call would autoload them
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/guards.inc';
echo guards_skip_reason();
?>
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/guards.inc';
guard_table([
    // objects: __toString, Countable, __get, comparisons with strings
    'trim($stringy)',
    'strval($stringy)',
    "implode(',', [1, \$stringy])",
    "in_array(['x'], [[\$stringy]])",
    'count($counted)',
    "array_column([\$magic], 'p')",
    "serialize(['a' => [\$magic]])",
    "property_exists(\$bag, 'k')",
    // only type or identity
    'gettype($stringy)',
    'get_class($stringy)',
    'is_object($stringy)',
    'is_array([$stringy])',
    "method_exists(\$magic, 'm')",
    "property_exists(\$stringy, 'p')",
    'count([$stringy, $counted])',
    // class names that would be autoloaded
    "class_exists('Missing')",
    "interface_exists('Missing')",
    "is_subclass_of('Missing', 'Stringy')",
    "is_a('Missing', 'Stringy', true)",
    "method_exists('Missing', 'm')",
    "property_exists('Missing', 'p')",
    "get_parent_class('Missing')",
    "get_class_methods('Missing')",
    "is_callable('Missing::m')",
    "is_callable(['Missing', 'm'])",
    "get_class_vars('LazyDefaults')",
    // and the same that autoload nothing
    "class_exists('Missing', false)",
    "is_a('Missing', 'Stringy')",
    "is_callable('Missing::m', true)",
    "class_exists('Stringy')",
    "method_exists('Stringy', '__toString')",
    "get_class_vars('Stringy')",
], ['stringy' => new Stringy(), 'counted' => new Counted(), 'magic' => new Magic(), 'bag' => new PropertyBag()]);
?>
--EXPECT--
trim($stringy)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
strval($stringy)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
implode(',', [1, $stringy])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
in_array(['x'], [[$stringy]])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
count($counted)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_column([$magic], 'p')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
serialize(['a' => [$magic]])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
property_exists($bag, 'k')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
gettype($stringy)
    condition met, watch 'object', log object
    error -
    application as without breakpoints
get_class($stringy)
    condition met, watch 'Stringy', log Stringy
    error -
    application as without breakpoints
is_object($stringy)
    condition met, watch true, log true
    error -
    application as without breakpoints
is_array([$stringy])
    condition met, watch true, log true
    error -
    application as without breakpoints
method_exists($magic, 'm')
    condition not met, watch false, log false
    error -
    application as without breakpoints
property_exists($stringy, 'p')
    condition not met, watch false, log false
    error -
    application as without breakpoints
count([$stringy, $counted])
    condition met, watch 2, log 2
    error -
    application as without breakpoints
class_exists('Missing')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
interface_exists('Missing')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
is_subclass_of('Missing', 'Stringy')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
is_a('Missing', 'Stringy', true)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
method_exists('Missing', 'm')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
property_exists('Missing', 'p')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
get_parent_class('Missing')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
get_class_methods('Missing')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
is_callable('Missing::m')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
is_callable(['Missing', 'm'])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
get_class_vars('LazyDefaults')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
class_exists('Missing', false)
    condition not met, watch false, log false
    error -
    application as without breakpoints
is_a('Missing', 'Stringy')
    condition not met, watch false, log false
    error -
    application as without breakpoints
is_callable('Missing::m', true)
    condition met, watch true, log true
    error -
    application as without breakpoints
class_exists('Stringy')
    condition met, watch true, log true
    error -
    application as without breakpoints
method_exists('Stringy', '__toString')
    condition met, watch true, log true
    error -
    application as without breakpoints
get_class_vars('Stringy')
    condition not met, watch array, log Array
    error -
    application as without breakpoints
