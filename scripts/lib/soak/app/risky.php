<?php
// The application of the second phase, whose breakpoints all fail in some
// way: callbacks and conditions that throw, expressions that cannot run.

function risky(int $n): int
{
    // Not a constant, so that the optimizer keeps the variable.
    $zero = intdiv($n, $n + 1);
    $value = $n * 2;
    $text = "risky-$n";
    return $value + strlen($text) + $zero; // @line risky
}
