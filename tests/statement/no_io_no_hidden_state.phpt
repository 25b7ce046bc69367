--TEST--
Statements cannot open paths or URLs, reach the script's file, or draw on or move the application's random sequence, tokenizer or array pointers; reading them leaves them as they were
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/guards.inc';
$fifo = sys_get_temp_dir() . '/mld_fifo_' . getmypid() . '_' . bin2hex(random_bytes(4));
$list = ['a', 'b', 'c'];
next($list);
guard_table([
    // paths and URLs: the application's stream wrapper, a device, its input
    "md5_file('app://order')",
    "sha1_file('/dev/zero')",
    "md5_file('php://stdin')",
    'md5_file($fifo)',
    "md5_file('http://127.0.0.1:9/?s=' . bin2hex(serialize(\$order)))",
    // the script's file and cached state
    'getlastmod()', 'getmyuid()', 'getmyinode()', 'get_current_user()', 'sys_get_temp_dir()',
    // the random generators, the tokenizer
    "str_shuffle('abcdef')", 'array_rand($order)', "strtok(' ')", "strtok('x y', ' ')", 'mt_rand()',
    // array pointers: read, not moved
    'current($pointer)', 'key($pointer)', 'pos($pointer)', 'next($pointer)', 'end($pointer)',
    // what stays: reads of the process and the engine
    'getmypid() > 0', "ini_get('precision')", 'is_array(localeconv())', 'function_exists("strlen")',
], ['fifo' => $fifo, 'order' => ['id' => 7], 'pointer' => $list]);
echo "pointer of the list: ", current($list), "\n";
?>
--EXPECT--
md5_file('app://order')
    refused at registration
sha1_file('/dev/zero')
    refused at registration
md5_file('php://stdin')
    refused at registration
md5_file($fifo)
    refused at registration
md5_file('http://127.0.0.1:9/?s=' . bin2hex(serialize($order)))
    refused at registration
getlastmod()
    refused at registration
getmyuid()
    refused at registration
getmyinode()
    refused at registration
get_current_user()
    refused at registration
sys_get_temp_dir()
    refused at registration
str_shuffle('abcdef')
    refused at registration
array_rand($order)
    refused at registration
strtok(' ')
    refused at registration
strtok('x y', ' ')
    refused at registration
mt_rand()
    refused at registration
current($pointer)
    condition met, watch 'b', log b
    error -
    application as without breakpoints
key($pointer)
    condition met, watch 1, log 1
    error -
    application as without breakpoints
pos($pointer)
    condition met, watch 'b', log b
    error -
    application as without breakpoints
next($pointer)
    refused at registration
end($pointer)
    refused at registration
getmypid() > 0
    condition met, watch true, log true
    error -
    application as without breakpoints
ini_get('precision')
    condition met, watch '14', log 14
    error -
    application as without breakpoints
is_array(localeconv())
    condition met, watch true, log true
    error -
    application as without breakpoints
function_exists("strlen")
    condition met, watch true, log true
    error -
    application as without breakpoints
pointer of the list: b
