<?php
function total(array $items): int
{
    $sum = array_sum($items);
    return $sum;
}
echo total([3, 4]), "\n";
