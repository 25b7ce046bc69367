<?php
declare(strict_types=1);

namespace Shop;

final class Cart
{
    private array $lines = [];
    private array $subtotals = [];

    public function add(string $sku, int $quantity, int $cents): void
    {
        $this->lines[$sku] = ['quantity' => $quantity, 'cents' => $cents];
    }

    public function total(): int
    {
        $total = 0;
        foreach ($this->lines as $sku => $line) {
            $this->subtotals[$sku] = $line['quantity'] * $line['cents'];
            $total += $this->subtotals[$sku];
        }
        return $total;
    }
}

final class Customer
{
    public function __construct(
        public readonly string $name,
        private readonly string $password,
        public readonly string $apiToken,
    ) {
    }
}

function checkout(Cart $cart, Customer $customer): string
{
    $total = $cart->total();
    $discount = $total > 5000 ? intdiv($total, 10) : 0;
    return sprintf('%s pays %d.%02d', $customer->name, intdiv($total - $discount, 100), ($total - $discount) % 100);
}
