--TEST--
ini_set and ini_restore of function_whitelist replace the request's list
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=foo,bar
--FILE--
<?php
function allowed(): string
{
    $names = [];
    foreach (['foo', 'bar', 'baz', 'qux', 'strlen'] as $name) {
        if (@moorlantern_debugger_valid_statement("$name()")) {
            $names[] = $name;
        }
    }
    return implode(' ', $names);
}
echo "configured: ", allowed(), "\n";
var_dump(ini_set('moorlantern_debugger.function_whitelist', 'baz'));
echo "after ini_set baz: ", allowed(), "\n";
ini_set('moorlantern_debugger.function_whitelist', 'qux,,baz');
echo "after ini_set qux,,baz: ", allowed(), "\n";
ini_set('moorlantern_debugger.function_whitelist', '');
echo "after ini_set empty: ", allowed(), "\n";
ini_restore('moorlantern_debugger.function_whitelist');
echo "after ini_restore: ", allowed(), "\n";
var_dump(ini_get('moorlantern_debugger.function_whitelist'));
?>
--EXPECT--
configured: foo bar strlen
string(7) "foo,bar"
after ini_set baz: baz strlen
after ini_set qux,,baz: baz qux strlen
after ini_set empty: strlen
after ini_restore: foo bar strlen
string(7) "foo,bar"
