<?php
// Writes a breakpoints file of COUNT breakpoints in files the request never
// includes: half snapshots with a condition and an expression, half
// logpoints with an expression.
[$self, $path, $count] = $argv + [1 => 'breakpoints.json', 2 => '0'];
$breakpoints = [];
for ($i = 0; $i < (int) $count; $i++) {
    $breakpoints[] = $i % 2 === 0
        ? ['type' => 'snapshot', 'id' => "s$i", 'file' => "/srv/app/src/Never$i.php", 'line' => 10 + $i,
            'condition' => "\$order->total > $i && count(\$items) > 0", 'expressions' => ['$order->id'], 'hits' => 1]
        : ['type' => 'logpoint', 'id' => "l$i", 'file' => "/srv/app/src/Never$i.php", 'line' => 10 + $i,
            'format' => 'total $0', 'expressions' => ['$order->total']];
}
file_put_contents($path, json_encode(['breakpoints' => $breakpoints], JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES) . "\n");
