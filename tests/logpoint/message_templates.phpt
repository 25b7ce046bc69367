--TEST--
Logpoint messages: placeholders are filled in one pass, values inserted as they are
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
function message(string $format, array $expressions): string
{
    static $n = 0;
    $id = 'l' . ++$n;
    $price = '$5 off';
    $dollarOne = 'costs $1';
    $eleven = range(0, 10);
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', $format, ['snapshotId' => $id, 'expressions' => $expressions]);
    moorlantern_debugger_logpoint($id);
    $messages = moorlantern_debugger_list_logpoints();
    return end($messages)['message'];
}
$cases = [
    ['no expressions: $0 $1', []],
    ['no placeholders', ['1 + 1', 'strlen("abc")']],
    ['$0 and $0 again', ['"twice"']],
    ['kept: $$0, $$$0 and $ 0 and $', ['"value"']],
    ['$0 $1 $2 $3 $4 $5 $6 $7 $8 $9 | $10 | $1 0', array_map(fn($i) => "\$eleven[$i]", range(0, 10))],
    ['[$0] [$1] [$2]', ['true', 'false', 'null']],
    ['price: $0; then $1', ['$price', '$dollarOne']],
    ['$0 contains a later placeholder: $1', ['"\$1"', '"second"']],
    ['missing $3, leading zero $00 $01, huge $99999999999999999999', ['"a"', '"b"']],
    ['failed: $0, thrown: $1, no string form: $2, fine: $3', ['const X = 1', 'str_repeat("x", -1)', '(object) []', '"ok"']],
    ['array: $0', ['[1, 2]']],
    ['digits at the end: $0$1', ['1', '2']],
    ['keys are dropped: $0 $1 $2', ['b' => '"first"', 7 => '"second"', 2 => '"third"']],
    ['$0', ['"back\\\\slash \\\\1 and \\\\\\\\"']],
];
foreach ($cases as [$format, $expressions]) {
    echo $format, "\n  => ", @message($format, $expressions), "\n";
}
echo "nothing pending\n";
?>
--EXPECT--
no expressions: $0 $1
  => no expressions: $0 $1
no placeholders
  => no placeholders
$0 and $0 again
  => twice and twice again
kept: $$0, $$$0 and $ 0 and $
  => kept: $$0, $$$0 and $ 0 and $
$0 $1 $2 $3 $4 $5 $6 $7 $8 $9 | $10 | $1 0
  => 0 1 2 3 4 5 6 7 8 9 | 10 | 1 0
[$0] [$1] [$2]
  => [true] [false] [null]
price: $0; then $1
  => price: $5 off; then costs $1
$0 contains a later placeholder: $1
  => $1 contains a later placeholder: second
missing $3, leading zero $00 $01, huge $99999999999999999999
  => missing $3, leading zero $00 $01, huge $99999999999999999999
failed: $0, thrown: $1, no string form: $2, fine: $3
  => failed: $0, thrown: $1, no string form: stdClass, fine: ok
array: $0
  => array: Array
digits at the end: $0$1
  => digits at the end: 12
keys are dropped: $0 $1 $2
  => keys are dropped: first second third
$0
  => back\slash \1 and \\
nothing pending
