--TEST--
Functions the setting allows: one defined at registration is checked then; one defined later is accepted, and its callback and by-reference arguments are checked when it is called, by the same rules
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=app_map,app_ref,app_variadic_ref,app_plain,App::ref
--FILE--
<?php
require __DIR__ . '/verdicts.inc';
$statements = [
    "app_map('shell_exec', \$commands)",
    "app_map('strtoupper', \$words)",
    "app_map(null, \$words)",
    'app_ref($x)',
    'app_variadic_ref()',
    'app_variadic_ref($x)',
    'app_plain($x)',
    'App::ref($x)',
];
echo "before the application defines them:\n";
print_verdicts($statements);

// Declared when this line runs, as an included file of the application
// would declare them (a top-level declaration is bound at compile time).
if (true) {
    function app_map(?callable $callback, array $values) { return $callback === null ? $values : array_map($callback, $values); }
    function app_ref(&$value) { $value = 'changed'; }
    function app_variadic_ref(&...$values) { $values[0] = 'changed'; }
    function app_plain($value) { return $value; }
    class App { static function ref(&$value) { $value = 'changed'; } }
}

echo "once it has:\n";
print_verdicts($statements);
?>
--EXPECT--
before the application defines them:
app_map('shell_exec', $commands) => pass
app_map('strtoupper', $words) => pass
app_map(null, $words) => pass
app_ref($x) => pass
app_variadic_ref() => pass
app_variadic_ref($x) => pass
app_plain($x) => pass
App::ref($x) => pass
once it has:
app_map('shell_exec', $commands) => fail [Condition contains invalid operations]
app_map('strtoupper', $words) => pass
app_map(null, $words) => pass
app_ref($x) => fail [Condition contains invalid operations]
app_variadic_ref() => pass
app_variadic_ref($x) => fail [Condition contains invalid operations]
app_plain($x) => pass
App::ref($x) => fail [Condition contains invalid operations]
