--TEST--
Functions and static methods allowed by the setting get the same argument checks
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=takes_value,takes_ref,takes_callback,App\helper,not_defined_yet,Tools::value,Tools::ref,Late::ref,self::ref
--FILE--
<?php
namespace App {
    function helper(&$out) {}
}
namespace {
    function takes_value($x) {}
    function takes_ref(&$x) {}
    function takes_callback(callable $c, $x) {}
    class Tools {
        static function value($x) {}
        static function ref(&$x) {}
    }
    require __DIR__ . '/verdicts.inc';
    print_verdicts([
        'takes_value($x)',
        'takes_ref($x)',
        'App\helper($x)',
        'takes_callback(\'trim\', $x)',
        'takes_callback(\'system\', $x)',
        'takes_callback(null, $x)',
        'array_map(\'takes_value\', $a)',
        'array_map(\'takes_ref\', $a)',
        'array_map(\'not_defined_yet\', $a)',
        'not_defined_yet($x)',
        'Tools::value($x)',
        'Tools::ref($x)',
        'tools::ref($x)',
        'Late::ref($x)',
        'self::ref($x)',
        'array_map(\'Tools::value\', $a)',
    ]);
    var_dump(class_exists('Late', false));
}
?>
--EXPECT--
takes_value($x) => pass
takes_ref($x) => fail [Condition contains invalid operations]
App\helper($x) => fail [Condition contains invalid operations]
takes_callback('trim', $x) => pass
takes_callback('system', $x) => fail [Condition contains invalid operations]
takes_callback(null, $x) => fail [Condition contains invalid operations]
array_map('takes_value', $a) => pass
array_map('takes_ref', $a) => fail [Condition contains invalid operations]
array_map('not_defined_yet', $a) => fail [Condition contains invalid operations]
not_defined_yet($x) => pass
Tools::value($x) => pass
Tools::ref($x) => fail [Condition contains invalid operations]
tools::ref($x) => fail [Condition contains invalid operations]
Late::ref($x) => pass
self::ref($x) => pass
array_map('Tools::value', $a) => fail [Condition contains invalid operations]
bool(false)
