--TEST--
A built-in name that is a function of the application (a polyfill) is refused, unless the setting lists it
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=money_format
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
// PHP 8 has neither function; old applications define them.
print_verdicts(['get_magic_quotes_gpc()', 'money_format($a, $b)', "array_map('get_magic_quotes_gpc', \$a)"]);
function get_magic_quotes_gpc() { return false; }
function money_format($format, $value) { return (string) $value; }
print_verdicts(['get_magic_quotes_gpc()', 'money_format($a, $b)', "array_map('get_magic_quotes_gpc', \$a)", "array_map('money_format', \$a)", 'strlen($s)']);
?>
--EXPECT--
get_magic_quotes_gpc() => fail [Condition contains invalid operations]
money_format($a, $b) => pass
array_map('get_magic_quotes_gpc', $a) => fail [Condition contains invalid operations]
get_magic_quotes_gpc() => fail [Condition contains invalid operations]
money_format($a, $b) => pass
array_map('get_magic_quotes_gpc', $a) => fail [Condition contains invalid operations]
array_map('money_format', $a) => pass
strlen($s) => pass
