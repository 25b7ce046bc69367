<?php
// A trivial request: what the agent adds to it is what every request of an
// application pays while none of its breakpoints is reached.
$total = 0;
foreach ([3, 5, 8] as $n) {
    $total += $n;
}
echo $total, "\n";
