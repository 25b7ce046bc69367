--TEST--
A function the setting allows that the application defined after the registration: a callback other than a harmless function, and an argument by reference (variadic too), make the call fail when it would be made; the application's function does not run
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/guards.inc';
echo guards_skip_reason();
?>
--INI--
moorlantern_debugger.function_whitelist=app_map,app_ref,app_variadic_ref,app_plain,Late::ref
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/guards.inc';
$statements = [
    "app_map('app_log', \$words)",
    "app_map('shell_exec', \$words)",
    "app_map('str_repeat', \$words)",
    "app_map('strtoupper', \$words)",
    'app_map(null, $words)',
    'app_ref($value)',
    'app_variadic_ref()',
    'app_variadic_ref($value)',
    'app_plain($value)',
    'Late::ref($value)',
];
// Registered before the application defines them, the way the agent
// registers before the application's files are included.
$accepted = register_table($statements);
if (true) {
    function app_map(?callable $callback, array $values)
    {
        app_log('app_map');
        return implode(' ', $callback === null ? $values : array_map($callback, $values));
    }
    function app_ref(&$value)
    {
        app_log('app_ref');
        $value = 'changed';
    }
    function app_variadic_ref(&...$values)
    {
        app_log('app_variadic_ref');
        return count($values);
    }
    function app_plain($value)
    {
        return "plain $value";
    }
    class Late
    {
        public static function ref(&$value)
        {
            app_log('Late::ref');
            $value = 'changed';
        }
    }
}
$value = 'original';
$scope = ['words' => ['a', 'b'], 'value' => &$value];
fire_table($statements, $accepted, $scope);
echo "value: $value\n";
?>
--EXPECT--
app_map('app_log', $words)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
app_map('shell_exec', $words)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
app_map('str_repeat', $words)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
app_map('strtoupper', $words)
    condition met, watch 'A B', log A B
    error -
    application saw: app_map; app_map; app_map | next random 955575196, next token second, pointer at p1
app_map(null, $words)
    condition met, watch 'a b', log a b
    error -
    application saw: app_map; app_map; app_map | next random 955575196, next token second, pointer at p1
app_ref($value)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
app_variadic_ref()
    condition not met, watch 0, log 0
    error -
    application saw: app_variadic_ref; app_variadic_ref; app_variadic_ref | next random 955575196, next token second, pointer at p1
app_variadic_ref($value)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
app_plain($value)
    condition met, watch 'plain original', log plain original
    error -
    application as without breakpoints
Late::ref($value)
    condition not met, watch 'ERROR', log $0
    error Error: (guard)
    application as without breakpoints
value: original
