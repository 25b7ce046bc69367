--TEST--
End to end without the cache: an agent's snapshot and logpoint fire in an unchanged application file
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
// The agent: registers, then lets the application run.
$app = __DIR__ . '/fixtures';
var_dump(moorlantern_debugger_add_snapshot('checkout.php', 29, ['sourceRoot' => $app, 'snapshotId' => 'discount',
    'condition' => '$total > 5000', 'expressions' => ['$discount', '$total - $discount', 'strtoupper($customer)'],
    'maxDepth' => 1]));
var_dump(moorlantern_debugger_add_logpoint('checkout.php', 19, 'DEBUG', 'line $0 of $1: $2 x $3', ['sourceRoot' => $app,
    'snapshotId' => 'lines', 'expressions' => ['$sku', '$this::class', '$line["quantity"]', '$line["cents"]']]));
require $app . '/checkout.php';

foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
    echo "snapshot ", $snapshot['id'], "\n";
    foreach ($snapshot['stackframes'] as $frame) {
        printf("  %s %s:%d %s\n", $frame['function'] ?? '(main)', basename($frame['filename']), $frame['line'],
            json_encode(array_column($frame['locals'], 'value', 'name')));
    }
    echo "  ", json_encode($snapshot['evaluatedExpressions']), "\n";
}
foreach (moorlantern_debugger_list_logpoints() as $message) {
    printf("%s %s:%d %s\n", $message['level'], basename($message['filename']), $message['line'], $message['message']);
}
?>
--EXPECT--
bool(true)
bool(true)
ada pays 5274
snapshot discount
  Shop\checkout checkout.php:29 {"cart":{"@kind":"object","class":"Shop\\Cart","id":1,"properties":{"\u0000Shop\\Cart\u0000lines":{"apple":{"quantity":3,"cents":120},"pear":{"quantity":10,"cents":550}}}},"customer":"ada","total":5860,"discount":586}
  (main) checkout.php:35 []
  (main) end_to_end_cli.php:9 []
  {"$discount":586,"$total - $discount":5274,"strtoupper($customer)":"ADA"}
DEBUG checkout.php:19 line apple of Shop\Cart: 3 x 120
DEBUG checkout.php:19 line pear of Shop\Cart: 10 x 550
