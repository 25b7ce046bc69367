<?php
// A request of the second phase: every breakpoint fails in its own way, and
// none of it may reach the application. Every fourth request's error
// handler also throws on the callbacks' warnings.
require __DIR__ . '/agent.php';
$n = (int) ($_GET['n'] ?? 0);
soak_begin($n % 4 === 0);
[$registered, $refused] = soak_register_failing();
require __DIR__ . '/risky.php';
$sum = 0;
$leaked = 0;
try {
    for ($k = 0; $k < 2; $k++) {
        $sum += risky($n); // @line risky-call
    }
} catch (Throwable $e) {
    $leaked++;
}
echo soak_body("n=$n registered=$registered refused=$refused leaked=$leaked result=$sum", soak_collected());
if (isset($_GET['show'])) {
    echo soak_collected();
}
