<?php
// moorlantern_debugger_valid_statement() on a mix of statements, COUNT times.
$statements = ['$order->total > 100 && count($items) > 0', 'strlen($user["name"]) > 3', 'array_map("trim", $lines)',
    '$x = 1', '$a ? $b : $c', 'in_array($id, [1, 2, 3], true)'];
$count = (int) (getenv('COUNT') ?: 1000);
$valid = 0;
for ($i = 0; $i < $count; $i++) {
    $valid += @moorlantern_debugger_valid_statement($statements[$i % count($statements)]) ? 1 : 0;
}
echo $valid, "\n";
