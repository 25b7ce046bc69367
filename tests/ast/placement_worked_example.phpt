--TEST--
Placement of a trigger call by its line: the worked example
--DESCRIPTION--
The file placement_example.inc declares f(), which calls g() or h(). A snapshot
at each line shows where its call runs: the frame and line it captures and
what ran just before it.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/../support/subprocess.inc';
$probe = <<<'PHP'
    <?php
    function g($x) { echo "  g($x)\n"; }
    function h($x) { echo "  h($x)\n"; }
    moorlantern_debugger_add_snapshot('placement_example.inc', (int) getenv('LINE'), ['sourceRoot' => getenv('DIR'),
        'snapshotId' => 'here', 'maxDepth' => 1, 'callback' => function (array $snapshot) {
            $frame = $snapshot['stackframes'][0];
            $locals = array_column($frame['locals'], 'value', 'name');
            echo "  call runs in ", $frame['function'] ?? 'main code', " at line ", $frame['line'],
                isset($frame['function']) ? ' with $b ' . (array_key_exists('b', $locals) ? '= ' . var_export($locals['b'], true) : 'not assigned yet') : '', "\n";
        }]);
    require getenv('DIR') . '/placement_example.inc';
    $result = f(1);
    echo "  f(1) = $result\n";
    $result = f(5);
    echo "  f(5) = $result\n";
    PHP;
putenv('DIR=' . __DIR__);
foreach ([7, 9, 4, 5, 3, 12, 2, 1] as $line) {
    putenv("LINE=$line");
    echo "line $line:\n", run_php($probe, ['moorlantern_debugger.max_time' => 100000]);
}
?>
--EXPECT--
line 7:
  call runs in f at line 7 with $b = 2
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
line 9:
  call runs in f at line 9 with $b = 2
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
line 4:
  call runs in f at line 4 with $b = 2
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
line 5:
  h(2)
  f(1) = 2
  call runs in f at line 5 with $b = 6
  g(6)
  f(5) = 6
line 3:
  call runs in f at line 3 with $b not assigned yet
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
line 12:
  h(2)
  call runs in f at line 12 with $b = 2
  f(1) = 2
  g(6)
  f(5) = 6
line 2:
  call runs in main code at line 2
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
line 1:
  h(2)
  f(1) = 2
  g(6)
  f(5) = 6
