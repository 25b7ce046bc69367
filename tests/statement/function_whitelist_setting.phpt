--TEST--
The function_whitelist setting: separators, spaces, static call keys
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=",,foo,,bar, baz,Foo::bar,"
--FILE--
<?php
foreach (['foo()', 'bar()', 'baz()', ' baz()', 'Foo::bar()', 'foo::bar()', 'Foo::Bar()', 'bar::bar()', 'Foo::baz()', 'FOO()', 'strlen($s)'] as $call) {
    echo $call, ' => ', var_export(@moorlantern_debugger_valid_statement($call), true), "\n";
}
?>
--EXPECT--
foo() => true
bar() => true
baz() => false
 baz() => false
Foo::bar() => true
foo::bar() => false
Foo::Bar() => false
bar::bar() => false
Foo::baz() => false
FOO() => false
strlen($s) => true
