<?php
// A request of the first phase: breakpoints that fire, conditional ones,
// callbacks, and trigger calls of ids not registered.
require __DIR__ . '/agent.php';
soak_begin(false);
$registered = soak_register_working(isset($_GET['retired']));
require __DIR__ . '/shop.php';
$n = (int) ($_GET['n'] ?? 0);
$result = order_total($n); // @line call
$text = soak_collected();
foreach ($GLOBALS['soak_callback_messages'] as $message) {
    $text .= "C|$message\n";
}
foreach ($GLOBALS['soak_callback_snapshots'] as $snapshot) {
    $text .= "K|$snapshot\n";
}
$text .= "R|{$result['total']}|{$result['inactive']}\n";
echo soak_body("n=$n registered=$registered callbacks=" . count($GLOBALS['soak_callback_messages']), $text);
if (isset($_GET['show'])) {
    echo $text;
}
