<?php
// A trivial request with a line a snapshot is placed at (line 6): with a
// condition that holds, the snapshot fires once per request.
$total = 0;
foreach ([3, 5, 8] as $n) {
    $total += $n;
}
echo $total, "\n";
