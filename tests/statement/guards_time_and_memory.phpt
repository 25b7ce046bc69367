--TEST--
Calls whose time or memory grows with an argument's value are estimated before they run and fail when the estimate exceeds what is left of the budget, instead of running past it or exhausting the request's memory
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
if (getenv('USE_ZEND_ALLOC') === '0') die('skip measures time and memory, which valgrind stretches');
require __DIR__ . '/guards.inc';
echo guards_skip_reason();
?>
--INI--
moorlantern_debugger.max_time=50
moorlantern_debugger.max_memory=10
memory_limit=64M
--FILE--
<?php
require __DIR__ . '/guards.inc';
$started = microtime(true);
guard_table([
    // memory: more than the 10 MB budget (most of them more than the limit)
    "str_repeat('x', 100000000)",
    "str_pad('x', 100000000)",
    'range(1, 100000000)',
    'array_fill(0, 10000000, 0)',
    'array_pad([], 10000000, 0)',
    "sprintf('%100000000s', 'x')",
    "sprintf('%*d', \$wide, 1)",
    'number_format(1.5, 100000000)',
    'wordwrap($text, 1, $text, true)',
    'chunk_split($text, 1, $text)',
    'str_split($megabyte)',
    "explode(',', \$commas)",
    "implode(\$text, range(1, 5000))",
    // time: more than the 50 ms budget
    'levenshtein($text, $text2)',
    "crypt('secret', '\$2y\$14\$abcdefghijklmnopqrstuv')",
    "crypt('secret', '_zzzzsalt')",
    "crypt('secret', '\$6\$rounds=900000000\$salt')",
    // within both
    "str_repeat('ab', 3)",
    "str_pad('7', 3, '0', STR_PAD_LEFT)",
    'count(range(1, 1000))',
    "sprintf('%05.1f|%-4s|', 3.14159, 'ab')",
    "levenshtein('kitten', 'sitting')",
    "crypt('secret', 'ab') === crypt('secret', 'ab')",
    "number_format(1234.5, 2)",
    "wordwrap('a b c', 1, '-', true)",
], [
    'wide' => 100000000, 'text' => str_repeat('a', 20000), 'text2' => str_repeat('b', 20000),
    'megabyte' => str_repeat('m', 1 << 20), 'commas' => str_repeat(',', 1 << 20),
]);
echo 'done in ', microtime(true) - $started < 1 ? 'less than a second' : 'more than a second', "\n";
?>
--EXPECT--
str_repeat('x', 100000000)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
str_pad('x', 100000000)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
range(1, 100000000)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_fill(0, 10000000, 0)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
array_pad([], 10000000, 0)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
sprintf('%100000000s', 'x')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
sprintf('%*d', $wide, 1)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
number_format(1.5, 100000000)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
wordwrap($text, 1, $text, true)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
chunk_split($text, 1, $text)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
str_split($megabyte)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
explode(',', $commas)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
implode($text, range(1, 5000))
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
levenshtein($text, $text2)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
crypt('secret', '$2y$14$abcdefghijklmnopqrstuv')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
crypt('secret', '_zzzzsalt')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
crypt('secret', '$6$rounds=900000000$salt')
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
str_repeat('ab', 3)
    condition met, watch 'ababab', log ababab
    error -
    application as without breakpoints
str_pad('7', 3, '0', STR_PAD_LEFT)
    condition met, watch '007', log 007
    error -
    application as without breakpoints
count(range(1, 1000))
    condition met, watch 1000, log 1000
    error -
    application as without breakpoints
sprintf('%05.1f|%-4s|', 3.14159, 'ab')
    condition met, watch '003.1|ab  |', log 003.1|ab  |
    error -
    application as without breakpoints
levenshtein('kitten', 'sitting')
    condition met, watch 3, log 3
    error -
    application as without breakpoints
crypt('secret', 'ab') === crypt('secret', 'ab')
    condition met, watch true, log true
    error -
    application as without breakpoints
number_format(1234.5, 2)
    condition met, watch '1,234.50', log 1,234.50
    error -
    application as without breakpoints
wordwrap('a b c', 1, '-', true)
    condition met, watch 'a-b-c', log a-b-c
    error -
    application as without breakpoints
done in less than a second
