<?php
/*
 * A minimal agent: it registers a snapshot and a logpoint for this request,
 * lets the unchanged application run, and prints what the breakpoints saw.
 * Run it as: php -d extension=moorlantern_debugger demo/agent.php
 */
$app = __DIR__ . '/app';

moorlantern_debugger_add_snapshot('checkout.php', 29, [
    'sourceRoot' => $app,
    'snapshotId' => 'large-order-discount',
    'condition' => '$total > 5000',
    'expressions' => ['$discount', '$total - $discount'],
    'maxDepth' => 1,
]);
moorlantern_debugger_add_logpoint('checkout.php', 19, 'DEBUG', 'cart line $0: $1 x $2 cents', [
    'sourceRoot' => $app,
    'snapshotId' => 'cart-lines',
    'expressions' => ['$sku', '$line["quantity"]', '$line["cents"]'],
]);

echo "The application prints:\n  ";
require $app . '/checkout.php';

echo "\nThe logpoint produced:\n";
foreach (moorlantern_debugger_list_logpoints() as $message) {
    printf("  [%s] %s:%d %s\n", $message['level'], basename($message['filename']), $message['line'], $message['message']);
}
echo "\nThe snapshot captured:\n";
foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
    echo "  id: {$snapshot['id']}\n";
    foreach ($snapshot['stackframes'] as $frame) {
        printf("  frame %s at %s:%d\n", $frame['function'] ?? '(top-level code)', basename($frame['filename']), $frame['line']);
        foreach ($frame['locals'] as $local) {
            printf("    $%s = %s\n", $local['name'], is_object($local['value']) ? get_class($local['value']) : json_encode($local['value']));
        }
    }
    foreach ($snapshot['evaluatedExpressions'] as $expression => $value) {
        printf("  watch %s = %s\n", $expression, json_encode($value));
    }
}
