<?php
declare(strict_types=1);

namespace Shop;

final class Cart
{
    private array $lines = [];

    public function add(string $sku, int $quantity, int $cents): void
    {
        $this->lines[$sku] = ['quantity' => $quantity, 'cents' => $cents];
    }

    public function total(): int
    {
        $total = 0;
        foreach ($this->lines as $sku => $line) {
            $total += $line['quantity'] * $line['cents'];
        }
        return $total;
    }
}

function checkout(Cart $cart, string $customer): string
{
    $total = $cart->total();
    $discount = $total > 5000 ? intdiv($total, 10) : 0;
    return sprintf('%s pays %d', $customer, $total - $discount);
}

$cart = new Cart();
$cart->add('apple', 3, 120);
$cart->add('pear', 10, 550);
echo checkout($cart, 'ada'), "\n";
