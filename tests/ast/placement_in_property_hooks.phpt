--TEST--
A breakpoint in a property hook's block body (also of a promoted constructor parameter) fires inside the hook with its locals, where the property reads as its backing value; lines of hook declarations and of => bodies fire where the class is declared, as other declaration lines do
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip property hooks are PHP 8.4');
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$probe = <<<'PHP'
    <?php
    [$line, $label] = json_decode(getenv('CASE'), true);
    moorlantern_debugger_add_logpoint('property_hooks.php', $line, 'INFO', "$label: \$0 \$1 \$2 \$3", ['sourceRoot' => getenv('DIR'),
        'expressions' => ['isset($this) ? substr(get_class($this), 0, 9) : "file code"', 'isset($value) ? $value : "-"',
            'isset($product) ? $product : "-"', 'isset($this) ? $this->label : "-"'],
        'callback' => function (string $level, string $message) {
            echo "[$message]\n";
        }]);
    require getenv('DIR') . '/property_hooks.php';
    PHP;
$cases = [
    [20, 'in the set hook of a promoted parameter'],
    [36, 'in the get hook, after a local is set'],
    [43, 'in a set hook beside an => get hook'],
    [10, 'at a hooked property declaration'],
    [11, 'at an => get hook'],
    [27, 'at an => set hook of a promoted parameter'],
    [9, 'at an abstract hook'],
    [79, 'in a hook of an anonymous class'],
];
putenv('DIR=' . __DIR__ . '/fixtures_84');
foreach ($cases as $case) {
    putenv('CASE=' . json_encode($case));
    $output = explode("\n", trim(run_php($probe, ['moorlantern_debugger.max_time' => 100000])));
    $where = [];
    foreach ($output as $i => $text) {
        if (str_starts_with($text, "[$case[1]")) {
            $next = $output[$i + 1] ?? null;
            $where[] = $text . ($next === null ? ' at the end' : " before \"$next\"");
        }
    }
    echo $where ? implode("\n", array_unique($where)) : "$case[1]: does not run", "\n";
}
?>
--EXPECT--
[in the set hook of a promoted parameter: Rectangle 2 - $3] before "made 2x3"
[in the set hook of a promoted parameter: Rectangle 3 - $3] before "9 1 1.5"
[in the set hook of a promoted parameter: Rectangle -1 - $3] before "refused: negative width"
[in the get hook, after a local is set: Rectangle - 9 $3] before "9 1 1.5"
[in a set hook beside an => get hook: Rectangle   lid   - box] before "LID"
[at a hooked property declaration: file code - - -] before "made 2x3"
[at an => get hook: file code - - -] before "made 2x3"
[at an => set hook of a promoted parameter: file code - - -] before "made 2x3"
[at an abstract hook: file code - - -] before "made 2x3"
[in a hook of an anonymous class: class@ano - - null] before "42"
