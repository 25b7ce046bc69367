<?php
// A small shop: GET /?customer=ada&apple=3&pear=10
require __DIR__ . '/src/Shop.php';

$prices = ['apple' => 120, 'pear' => 550, 'plum' => 90];
$cart = new Shop\Cart();
foreach ($prices as $sku => $cents) {
    $quantity = (int) ($_GET[$sku] ?? 0);
    if ($quantity > 0) {
        $cart->add($sku, $quantity, $cents);
    }
}
$customer = new Shop\Customer($_GET['customer'] ?? 'guest', 'hunter2', 'tok_' . md5('demo'));
echo Shop\checkout($cart, $customer), "\n";
