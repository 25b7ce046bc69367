<?php
// The application of the first phase: an order of a few priced items. The
// "@line" comments name the lines that breakpoints are registered at.

function unit_price(int $i, int $n): int
{
    $unit = ($i * 7 + $n) % 97;
    return $unit; // @line price
}

function order_total(int $n): array
{
    $items = [];
    $total = 0;
    $count = $n % 5 + 3;
    for ($i = 0; $i < $count; $i++) {
        $price = unit_price($i, $n);
        $items[] = $price; // @line item
        $total += $price;
    }
    $label = "order-$n";
    $summary = ['label' => $label, 'count' => count($items), 'total' => $total]; // @line summary
    // Trigger calls of ids that no request registers, as code cached for an
    // earlier set of breakpoints keeps them.
    $inactive = (int) moorlantern_debugger_snapshot('never-registered') + (int) moorlantern_debugger_logpoint('never-registered');
    return $summary + ['inactive' => $inactive]; // @line return
}
