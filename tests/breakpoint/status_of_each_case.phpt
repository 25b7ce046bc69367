--TEST--
Breakpoint status: where each breakpoint was placed or why not, and what happened at it in this request
--DESCRIPTION--
Without the opcode cache the code a request runs is its own compilation:
the status answers from it, and for a file not compiled yet says so.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_time_percentage=1000000
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_status_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir($dir);
file_put_contents("$dir/shop.php", <<<'PHP'
<?php
namespace Shop;

class Cart
{
    public function total(array $items): int
    {
        $sum = 0;
        foreach ($items as $price) {
            $sum += $price;
        }
        return $sum;
    }
}
function tax(int $amount): int
{
    return intdiv($amount, 5);
}
$double = function (int $v) {
    return 2 * $v;
};
$cart = new Cart();
$total = $cart->total([1, 2, 3]);
$tax = tax($total);
$twice = $double($tax);
PHP);
file_put_contents("$dir/ticks.php", "<?php\ndeclare(ticks=1);\n\$a = 1;\n");

$quiet = ['callback' => function () {}];
$root = ['sourceRoot' => $dir];
moorlantern_debugger_add_logpoint('shop.php', 10, 'INFO', 'price', $root + $quiet + ['snapshotId' => 'in a loop', 'condition' => '$price > 1']);
moorlantern_debugger_add_snapshot('shop.php', 17, $root + $quiet + ['snapshotId' => 'in a function']);
moorlantern_debugger_add_snapshot('shop.php', 20, $root + $quiet + ['snapshotId' => 'in a closure']);
moorlantern_debugger_add_snapshot('shop.php', 23, $root + ['snapshotId' => 'calls a breakpoint while firing',
    'callback' => function () { \Shop\tax(10); }]);
moorlantern_debugger_add_logpoint('shop.php', 24, 'INFO', '$0', $root + $quiet + ['snapshotId' => 'expression fails', 'expressions' => ['strlen($cart)']]);
moorlantern_debugger_add_logpoint('shop.php', 25, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'condition fails', 'condition' => 'strlen($cart) > 0']);
moorlantern_debugger_add_logpoint('shop.php', 11, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'closing brace of a loop']);
moorlantern_debugger_add_logpoint('shop.php', 14, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'closing brace of a class']);
moorlantern_debugger_add_logpoint('shop.php', 1, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'before the first statement']);
moorlantern_debugger_add_logpoint('ticks.php', 3, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'in a file that declares ticks']);
moorlantern_debugger_add_logpoint('missing.php', 3, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'in a file never compiled']);
moorlantern_debugger_add_snapshot('shop.php', 17, $root + $quiet + ['snapshotId' => 'in a loop']); // a logpoint's id

function show(string $when): void
{
    echo "$when:\n";
    foreach (moorlantern_debugger_breakpoint_status() as $s) {
        $where = $s['state'] === 'placed' ? " before line $s[placedLine] in " . ($s['placedIn'] ?? 'top-level code') : '';
        $counts = [];
        foreach (['hits', 'fired', 'conditionFalse', 'failed', 'expressionFailed', 'skippedTime', 'skippedMemory', 'skippedFiring'] as $count) {
            if ($s[$count] !== 0) {
                $counts[] = "$count $s[$count]";
            }
        }
        printf("  %s %s (%s:%d): %s%s%s\n", $s['kind'], $s['id'], basename($s['filename']), $s['line'], $s['state'], $where,
            $counts ? '; ' . implode(', ', $counts) : '');
    }
}
show('before any include');
require "$dir/shop.php";
require "$dir/ticks.php";
moorlantern_debugger_add_logpoint('shop.php', 8, 'INFO', 'x', $root + $quiet + ['snapshotId' => 'registered after the compilation']);
// Over the budgets: counted, not fired.
ini_set('moorlantern_debugger.max_time', '0');
$cart->total([5, 6, 7]); // two breakpoints in turn
foreach (range(1, 5) as $i) {
    $cart->total([]); // one breakpoint over and over
}
ini_set('moorlantern_debugger.max_time', '100000');
ini_set('moorlantern_debugger.max_memory', '0');
$cart->total([5]);
ini_set('moorlantern_debugger.max_memory', '10');
show('after the includes');
$status = moorlantern_debugger_breakpoint_status()[0];
var_dump(array_keys($status) === ['id', 'kind', 'filename', 'resolvedFilename', 'line', 'state', 'placedLine', 'placedIn',
    'hits', 'fired', 'conditionFalse', 'failed', 'expressionFailed', 'skippedTime', 'skippedMemory', 'skippedFiring']);
var_dump($status['resolvedFilename'] === realpath("$dir/shop.php"));
foreach (['shop.php', 'ticks.php'] as $file) {
    unlink("$dir/$file");
}
rmdir($dir);
?>
--EXPECT--
before any include:
  snapshot in a function (shop.php:17): notCompiled
  snapshot in a closure (shop.php:20): notCompiled
  snapshot calls a breakpoint while firing (shop.php:23): notCompiled
  snapshot in a loop (shop.php:17): notCompiled
  logpoint in a loop (shop.php:10): notCompiled
  logpoint expression fails (shop.php:24): notCompiled
  logpoint condition fails (shop.php:25): notCompiled
  logpoint closing brace of a loop (shop.php:11): notCompiled
  logpoint closing brace of a class (shop.php:14): notCompiled
  logpoint before the first statement (shop.php:1): notCompiled
  logpoint in a file that declares ticks (ticks.php:3): notCompiled
  logpoint in a file never compiled (missing.php:3): notCompiled
after the includes:
  snapshot in a function (shop.php:17): placed before line 17 in Shop\tax; hits 2, fired 1, skippedFiring 1
  snapshot in a closure (shop.php:20): placed before line 20 in {closure}; hits 1, fired 1
  snapshot calls a breakpoint while firing (shop.php:23): placed before line 23 in top-level code; hits 1, fired 1
  snapshot in a loop (shop.php:17): placed before line 17 in Shop\tax; hits 2, fired 1, skippedFiring 1
  logpoint in a loop (shop.php:10): placed before line 10 in Shop\Cart::total; hits 7, fired 2, conditionFalse 1, skippedTime 3, skippedMemory 1
  logpoint expression fails (shop.php:24): placed before line 24 in top-level code; hits 1, fired 1, expressionFailed 1
  logpoint condition fails (shop.php:25): placed before line 25 in top-level code; hits 1, failed 1
  logpoint closing brace of a loop (shop.php:11): placed before line 10 in Shop\Cart::total; hits 7, fired 3, skippedTime 3, skippedMemory 1
  logpoint closing brace of a class (shop.php:14): placed before line 12 in Shop\Cart::total; hits 8, fired 1, skippedTime 6, skippedMemory 1
  logpoint before the first statement (shop.php:1): noStatement
  logpoint in a file that declares ticks (ticks.php:3): declaresTicks
  logpoint in a file never compiled (missing.php:3): notCompiled
  logpoint registered after the compilation (shop.php:8): awaitingCompilation
bool(true)
bool(true)
