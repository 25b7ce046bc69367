--TEST--
Arrays that contain themselves, or are nested deeper than the engine's recursion can take, fail as arguments of calls that look inside them, instead of ending the request with "Nesting level too deep"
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
$deep = [1];
for ($i = 0; $i < 1000; $i++) {
    $deep = [$deep];
}
$shared = [1, 2];
guard_table([
    'in_array([1], $self)',
    'array_search([1], $self)',
    'array_keys($self, [1])',
    'array_unique([$self, [1]], SORT_REGULAR)',
    'count($self, COUNT_RECURSIVE)',
    'array_merge_recursive($self, [1])',
    'serialize($self)',
    "in_array([1], \$deep)",
    'count($deep, COUNT_RECURSIVE)',
    // not looked inside, or no cycle: the same array twice is no cycle
    'count($self)',
    'is_array($self)',
    'in_array([1, 2], [$shared, $shared, [$shared]])',
], ['self' => $self, 'deep' => $deep, 'shared' => $shared]);
echo "the request goes on\n";
?>
--EXPECT--
in_array([1], $self)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_search([1], $self)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_keys($self, [1])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_unique([$self, [1]], SORT_REGULAR)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
count($self, COUNT_RECURSIVE)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_merge_recursive($self, [1])
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
serialize($self)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
in_array([1], $deep)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
count($deep, COUNT_RECURSIVE)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
count($self)
    condition met, watch 2, log 2
    error -
    application as without breakpoints
is_array($self)
    condition met, watch true, log true
    error -
    application as without breakpoints
in_array([1, 2], [$shared, $shared, [$shared]])
    condition met, watch true, log true
    error -
    application as without breakpoints
the request goes on
