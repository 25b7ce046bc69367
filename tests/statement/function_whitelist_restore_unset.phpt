--TEST--
ini_restore of function_whitelist without a configured value keeps the last list
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
function allowed(): string
{
    $names = [];
    foreach (['foo', 'baz', 'strlen'] as $name) {
        if (@moorlantern_debugger_valid_statement("$name()")) {
            $names[] = $name;
        }
    }
    return implode(' ', $names);
}
echo "configured: ", allowed(), "\n";
ini_set('moorlantern_debugger.function_whitelist', 'baz');
echo "after ini_set baz: ", allowed(), "\n";
ini_restore('moorlantern_debugger.function_whitelist');
echo "after ini_restore: ", allowed(), "\n";
var_dump(ini_get('moorlantern_debugger.function_whitelist'));
?>
--EXPECT--
configured: strlen
after ini_set baz: baz strlen
after ini_restore: baz strlen
string(0) ""
