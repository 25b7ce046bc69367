--TEST--
A registration without an id leaves the application's mt_rand() sequence alone
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
mt_srand(42);
$plain = [mt_rand(), mt_rand(), mt_rand()];

mt_srand(42);
$first = mt_rand();
var_dump(moorlantern_debugger_add_snapshot('a.php', 3));
var_dump(moorlantern_debugger_add_snapshot('a.php', 4, ['condition' => '$x > 1']));
$withRegistration = [$first, mt_rand(), mt_rand()];
var_dump($plain === $withRegistration);

?>
--EXPECT--
bool(true)
bool(true)
bool(true)
