<?php
// Generates the include-heavy workload: a tree of class files and an index
// that includes them all and uses them a little.
[$self, $dir, $count] = $argv + [1 => __DIR__ . '/build/tree', 2 => 300];
$count = (int) $count;
@mkdir("$dir/src", 0755, true);
$index = "<?php\n";
for ($i = 0; $i < $count; $i++) {
    $parent = $i % 10 === 0 ? '' : ' extends Node' . ($i - 1);
    $code = "<?php\nnamespace Tree;\n\nclass Node$i$parent\n{\n    public const ID = $i;\n    private array \$items = [];\n\n";
    for ($m = 0; $m < 5; $m++) {
        $code .= "    public function method$m(int \$value): int\n    {\n        \$result = \$value * $m + self::ID;\n"
            . "        if (\$result > 100) {\n            \$this->items[] = \$result;\n        }\n        return \$result;\n    }\n\n";
    }
    $code .= "}\n";
    file_put_contents("$dir/src/Node$i.php", $code);
    $index .= "require __DIR__ . '/src/Node$i.php';\n";
}
$index .= "\$sum = 0;\nfor (\$i = 0; \$i < $count; \$i++) {\n    \$class = 'Tree\\\\Node' . \$i;\n    \$sum += (new \$class())->method3(\$i);\n}\necho \$sum, \"\\n\";\n";
file_put_contents("$dir/index.php", $index);

// A 5,000-line file of functions, for the compile rows.
$big = "<?php\n";
$line = 1;
for ($f = 0; $line < 5000; $f++) {
    $big .= "function generated$f(\$a, \$b)\n{\n    \$c = \$a + \$b;\n    if (\$c > 10) {\n        \$c = \$c * 2;\n    }\n    return \$c;\n}\n";
    $line += 8;
}
file_put_contents("$dir/big.php", $big);
