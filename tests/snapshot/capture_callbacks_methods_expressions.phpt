--TEST--
Capture: frames under internal functions, method frames, and watch expressions that repeat, fail or throw
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/snapshots.inc';

// A closure called by array_map and by usort: the internal frames are
// neither recorded nor counted against maxDepth.
function mapped(array $items) {
    return array_map(function ($item) {
        moorlantern_debugger_snapshot('in_map');
        return $item;
    }, $items);
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'in_map', 'maxDepth' => 2]);
mapped([7]);
$list = [3, 1];
usort($list, function ($left, $right) {
    moorlantern_debugger_snapshot('in_usort');
    return $left <=> $right;
});

class Account {
    private string $name = 'savings';
    public function balance(int $cents) {
        moorlantern_debugger_snapshot('in_method');
        return $cents;
    }
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'in_usort', 'maxDepth' => 1]);
usort($list, function ($left, $right) {
    moorlantern_debugger_snapshot('in_usort');
    return $left <=> $right;
});
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'in_method', 'maxDepth' => 1, 'expressions' => [
    '$this->name', '$cents * 2', '$cents * 2', '$missing_object->prop', 'str_repeat("x", -1)', 'const X = 1',
    'strtoupper($this->name)', '123',
]]);
// A loop around the breakpoint: one capture only.
$account = new Account;
for ($i = 0; $i < 3; $i++) {
    $account->balance(100 + $i);
}
require __DIR__ . '/../support/engine_words.inc';
echo in_php82_words(describe_collected(), [['8.2' => '{closure}', '8.4' => '{closure:mapped():7}'], closure_name(__FILE__, 28)]);
echo "nothing pending\n";
?>
--EXPECT--
snapshot in_map
  #0 {closure} capture_callbacks_methods_expressions.php:8 locals: item=7
  #1 mapped capture_callbacks_methods_expressions.php:7 locals: items=[7]
  #2 (no function) capture_callbacks_methods_expressions.php:13 locals: (none)
snapshot in_usort
  #0 {closure} capture_callbacks_methods_expressions.php:29 locals: left=1, right=3
  #1 (no function) capture_callbacks_methods_expressions.php:28 locals: (none)
snapshot in_method
  #0 balance capture_callbacks_methods_expressions.php:23 locals: cents=100
  #1 (no function) capture_callbacks_methods_expressions.php:39 locals: (none)
  $this->name => 'savings'
  $cents * 2 => 200
  $missing_object->prop => NULL
  str_repeat("x", -1) => 'ERROR'
  const X = 1 => 'ERROR'
  strtoupper($this->name) => 'SAVINGS'
  123 => 123
nothing pending
