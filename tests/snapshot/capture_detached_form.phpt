--TEST--
Capture: the detached form of every kind of value, with its cut markers (string, items, nesting, the snapshot's total), cycles and objects met again, and no code of the application run
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
moorlantern_debugger.capture_max_nesting=3
moorlantern_debugger.capture_max_items=4
moorlantern_debugger.capture_max_string_bytes=6
--FILE--
<?php
spl_autoload_register(function ($class) { echo "autoloader called for $class\n"; });
class Base
{
    private $hidden = 'base';
    protected $shared = 'prot';
}
#[AllowDynamicProperties]
class Magic extends Base
{
    public $shown = 1;
    private $hidden = 'own';
    public int $uninitialized;
    public $removed = 'x';
    public function __construct() { unset($this->removed); }
    public function __get($name) { echo "__get($name) called\n"; return 1; }
    public function __isset($name) { echo "__isset($name) called\n"; return true; }
    public function __debugInfo() { echo "__debugInfo called\n"; return []; }
    public function __toString(): string { echo "__toString called\n"; return 'magic'; }
    public function __serialize(): array { echo "__serialize called\n"; return []; }
    public function __call($name, $arguments) { echo "__call($name) called\n"; }
}
enum Suit: string { case Hearts = 'H'; }
#[AllowDynamicProperties]
class Node { public $name; public $next; }

function show(string $name, mixed $value): void
{
    echo str_pad($name, 17), str_replace('\u0000', '\0', json_encode($value, JSON_UNESCAPED_SLASHES | JSON_INVALID_UTF8_SUBSTITUTE)), "\n";
}

function probe() {
    $scalars = [null, true, 7, 1.5];
    $strings = ['abcdef', 'abcdefg', 'ééxé', "\xa9\xa9\xa9\xa9\xa9\xa9\xa9"];
    $items = [1, 2, 3, 4, 5, 6];
    $keyed = ['a' => 1, 'b' . mt_rand(1, 1) => 2, 10 => 3];
    $nested = [[[['too deep']]], [[]]];
    $lookalike = ['@kind' => 'object', 'class' => 'Forged'];
    $magic = new Magic;
    $magic->dynamic = 'dyn';
    $enum = Suit::Hearts;
    $closure = fn() => 1;
    $arrayObject = new ArrayObject([1, 2]);
    $deepObject = [[[new Node]]];
    $first = new Node;
    $second = new Node;
    $first->name = 'first';
    $first->next = $second;
    $second->name = 'second';
    $second->next = $first;
    $again = $first;
    $cycle = ['self'];
    $cycle[] = &$cycle;
    $open = fopen('php://memory', 'r');
    $closed = fopen('php://memory', 'r');
    fclose($closed);
    moorlantern_debugger_snapshot('form');
    $cycle = null;
    $first->next = null;
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'form', 'maxDepth' => 1,
    'expressions' => ['$first', '[$again, $again]', '"abcdefgh"']]);
probe();
$snapshot = moorlantern_debugger_list_snapshots()[0];
foreach ($snapshot['stackframes'][0]['locals'] as $local) {
    show($local['name'], $local['value']);
}
foreach ($snapshot['evaluatedExpressions'] as $expression => $value) {
    show($expression, $value);
}

// The total: every value recorded counts; once it is used up an array or
// object records no more items, and a local still recorded is cut to its
// description (a scalar stays).
ini_set('moorlantern_debugger.capture_max_values', '6');
function totals() {
    $a = [1, 2, 3];
    $b = [4, 5, 6];
    $c = 'long string';
    $d = 7;
    $e = new Node;
    moorlantern_debugger_snapshot('total');
}
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'total', 'maxDepth' => 1]);
totals();
echo "total of 6 values:\n";
foreach (moorlantern_debugger_list_snapshots()[1]['stackframes'][0]['locals'] as $local) {
    show($local['name'], $local['value']);
}
?>
--EXPECTF--
scalars          [null,true,7,1.5]
strings          ["abcdef",{"@kind":"string","cut":true,"length":7,"value":"abcdef"},{"@kind":"string","cut":true,"length":7,"value":"\u00e9\u00e9x"},{"@kind":"string","cut":true,"length":7,"value":"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"}]
items            {"@kind":"array","cut":true,"count":6,"items":[1,2,3,4]}
keyed            {"a":1,"b1":2,"10":3}
nested           [[[{"@kind":"array","cut":true,"count":1,"items":[]}]],[[]]]
lookalike        {"@kind":"array","items":{"@kind":"object","class":"Forged"}}
magic            {"@kind":"object","cut":true,"count":5,"class":"Magic","id":%d,"properties":{"\0Base\0hidden":"base","\0*\0shared":"prot","shown":1,"\0Magic\0hidden":"own"}}
enum             {"@kind":"object","class":"Suit","id":%d,"properties":{"name":"Hearts","value":"H"}}
closure          {"@kind":"object","class":"Closure","id":%d,"properties":[]}
arrayObject      {"@kind":"object","class":"ArrayObject","id":%d,"properties":[]}
deepObject       [[[{"@kind":"object","cut":true,"count":2,"class":"Node","id":%d,"properties":[]}]]]
first            {"@kind":"object","class":"Node","id":%d,"properties":{"name":"first","next":{"@kind":"object","class":"Node","id":%d,"properties":{"name":"second","next":{"@kind":"ref","to":"object","class":"Node","id":%d}}}}}
second           {"@kind":"ref","to":"object","class":"Node","id":%d}
again            {"@kind":"ref","to":"object","class":"Node","id":%d}
cycle            ["self",{"@kind":"ref","to":"array"}]
open             {"@kind":"resource","type":"stream","id":%d}
closed           {"@kind":"resource","closed":true,"id":%d}
$first           {"@kind":"object","class":"Node","id":%d,"properties":{"name":"first","next":{"@kind":"object","class":"Node","id":%d,"properties":{"name":"second","next":{"@kind":"ref","to":"object","class":"Node","id":%d}}}}}
[$again, $again] [{"@kind":"object","class":"Node","id":%d,"properties":{"name":"first","next":{"@kind":"object","class":"Node","id":%d,"properties":{"name":"second","next":{"@kind":"ref","to":"object","class":"Node","id":%d}}}}},{"@kind":"ref","to":"object","class":"Node","id":%d}]
"abcdefgh"       {"@kind":"string","cut":true,"length":8,"value":"abcdef"}
total of 6 values:
a                [1,2,3]
b                {"@kind":"array","cut":true,"count":3,"items":[4]}
c                {"@kind":"string","cut":true,"length":11,"value":""}
d                7
e                {"@kind":"object","cut":true,"count":2,"class":"Node","id":%d,"properties":[]}
