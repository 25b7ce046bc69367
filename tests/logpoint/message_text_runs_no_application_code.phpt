--TEST--
Logpoint messages: every value has a text made without application code (no __toString(), no warning): strings and numbers as PHP writes them, "true", "false" and "null", "Array", "Class::Case", a class name, the resource's name
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
precision=14
--FILE--
<?php
set_error_handler(function (int $level, string $message) { echo "HANDLER RAN: $message\n"; return true; });
class Speaks
{
    public function __toString(): string { echo "__toString RAN\n"; return 'speaks'; }
    public function __get($name) { echo "__get RAN\n"; return 1; }
}
enum Suit: string { case Hearts = 'H'; }
enum Plain { case One; }
$values = [
    'string' => 'text', 'empty string' => '', 'int' => -42, 'float' => 1.5, 'float, precision' => 0.1 + 0.2,
    'true' => true, 'false' => false, 'null' => null, 'array' => [1, [2]], 'Stringable object' => new Speaks,
    'backed enum' => Suit::Hearts, 'pure enum' => Plain::One, 'closure' => function () {},
    'resource' => STDIN, 'reference' => null,
];
$target = 5;
$values['reference'] = &$target;
foreach ($values as $label => $value) {
    $id = "lp $label";
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '<$0>', ['snapshotId' => $id, 'expressions' => ['$value']]);
    moorlantern_debugger_logpoint($id);
}
foreach (moorlantern_debugger_list_logpoints() as $i => $message) {
    printf("%-18s %s%s\n", array_keys($values)[$i], $message['message'], isset($message['expressionErrors']) ? ' (with an error)' : '');
}
?>
--EXPECTF--
string             <text>
empty string       <>
int                <-42>
float              <1.5>
float, precision   <0.3>
true               <true>
false              <false>
null               <null>
array              <Array>
Stringable object  <Speaks>
backed enum        <Suit::Hearts>
pure enum          <Plain::One>
closure            <Closure>
resource           <Resource id #%d>
reference          <5>
