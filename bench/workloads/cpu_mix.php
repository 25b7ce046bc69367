<?php
// A CPU-bound mix: function calls, arrays, strings, objects and closures.
final class Point
{
    public function __construct(public float $x, public float $y)
    {
    }

    public function length(): float
    {
        return sqrt($this->x * $this->x + $this->y * $this->y);
    }
}

function fib(int $n): int
{
    return $n < 2 ? $n : fib($n - 1) + fib($n - 2);
}

$rounds = (int) (getenv('ROUNDS') ?: 20);
$checksum = 0;
for ($round = 0; $round < $rounds; $round++) {
    $checksum += fib(15);
    $words = [];
    for ($i = 0; $i < 300; $i++) {
        $words[] = str_pad(dechex($i * 2654435761 % 65536), 4, '0', STR_PAD_LEFT);
    }
    sort($words);
    $joined = implode(',', $words);
    $checksum += strlen(strtoupper($joined)) + substr_count($joined, 'a');
    $points = array_map(fn(int $i) => new Point($i, $i / 2), range(1, 200));
    $total = array_reduce($points, fn(float $carry, Point $p) => $carry + $p->length(), 0.0);
    $checksum += (int) $total;
    $counts = [];
    foreach ($words as $word) {
        $counts[$word[0]] = ($counts[$word[0]] ?? 0) + 1;
    }
    $checksum += count($counts);
}
echo $checksum, "\n";
