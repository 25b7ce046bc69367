--TEST--
Agent: captured values are written within the agent's limits and the extension's cuts, objects and arrays met again end, secrets are replaced
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Limits, Serializer};

class Noisy
{
    public $shown = 'property';
    private $hidden = 'private property';
    protected $token = 'abc';
    public function __get($name) { echo "__get called\n"; return 1; }
    public function __debugInfo() { echo "__debugInfo called\n"; return []; }
    public function __toString(): string { echo "__toString called\n"; return ''; }
}
class Node { public $next; public $name; }
enum Suit: string { case Hearts = 'H'; }

// The value as the extension records it: a local of a snapshot.
function captured(mixed $value): mixed
{
    static $count = 0;
    $id = 'value' . ++$count;
    $recorded = null;
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'maxDepth' => 1,
        'callback' => function (array $snapshot) use (&$recorded) {
            $recorded = $snapshot['stackframes'][0]['locals'][0]['value'];
        }]);
    (function ($value) use ($id) {
        moorlantern_debugger_snapshot($id);
    })($value);
    return $recorded;
}
$limits = new Limits(depth: 3, items: 3, string: 10, snapshotBytes: 4000);
$show = function (string $label, mixed $value, ?Limits $with = null) use ($limits) {
    echo str_pad($label, 18), json_encode((new Serializer($with ?? $limits))->named($label, captured($value)), JSON_UNESCAPED_UNICODE), "\n";
};
$show('scalars', [1.5, true, null]);
$show('long string', str_repeat('abc', 10));
$show('many items', range(1, 10));
$show('deep', [[[[['bottom']]]]]);
$show('keys', ['a' => 1, 'password' => 'p', 'Api_Key' => 'k', 'nested' => ['session_id' => 's']]);
$show('object', new Noisy);
$a = new Node; $a->name = 'a';
$b = new Node; $b->name = 'b';
$a->next = $b; $b->next = $a;
$show('object cycle', $a);
$array = [1];
$array[] = &$array;
$show('array cycle', $array);
$show('user_password', 'secret value');
$show('enum', Suit::Hearts);
$show('closure', fn() => 1);
$show('special floats', [INF, -INF, NAN]);
$resource = fopen('php://memory', 'r');
$show('resource', $resource);
fclose($resource);
$show('closed resource', $resource);
$show('total size', array_fill(0, 3, str_repeat('y', 10)), new Limits(string: 2000, snapshotBytes: 30));
$show('lookalike', ['@kind' => 'ref', 'to' => 'object']);
$show('shared', [$a, $a, [1, 2]]);

// What the extension cut (with its limits below the agent's) says so the
// same way.
$roomy = new Limits(depth: 10, items: 100, string: 1000);
ini_set('moorlantern_debugger.capture_max_nesting', '2');
ini_set('moorlantern_debugger.capture_max_items', '4');
ini_set('moorlantern_debugger.capture_max_string_bytes', '6');
$show('cut string', 'abcdefgh', $roomy);
$show('cut items', range(1, 6), $roomy);
$show('cut keys', ['a' => 1, 'b' => 2, 'c' => 3, 'd' => 4, 'e' => 5], $roomy);
$show('cut nesting', [[[1, 2]]], $roomy);
$show('cut object', [new Node, ['x' => new Node]], $roomy);
ini_set('moorlantern_debugger.capture_max_nesting', '4');
ini_set('moorlantern_debugger.capture_max_values', '3');
$show('cut total', [[1, 2, 3], new Node], $roomy);

// A whole snapshot: locals and expressions named like secrets are replaced.
echo json_encode(Serializer::snapshot(['id' => 's', 'stackframes' => [[
    'function' => 'f', 'filename' => '/app/f.php', 'line' => 3,
    'locals' => [['name' => 'user', 'value' => 'ada'], ['name' => 'dbPassword', 'value' => 'hunter2']],
]], 'evaluatedExpressions' => ['$user' => 'ada', '$config["token"]' => 't0k']], new Limits()), JSON_UNESCAPED_SLASHES), "\n";
echo json_encode(Serializer::snapshot(['id' => 's', 'stackframes' => [],
    'evaluatedExpressions' => ['$usr' => null], 'expressionErrors' => ['$usr' => 'Warning: Undefined variable $usr']],
    new Limits()), JSON_UNESCAPED_SLASHES), "\n";

// A release engine leaves cycles among globals to its allocator at the end
// of the request; without that allocator (a valgrind run) they would leak.
unset($a, $b, $array);
gc_collect_cycles();
?>
--EXPECTF--
scalars           [1.5,true,null]
long string       "abcabcabca…[cut: 30 bytes]"
many items        {"0":1,"1":2,"2":3,"…":"[cut: 7 more items]"}
deep              [[["[cut: array of 1 items]"]]]
keys              {"a":1,"password":"[redacted]","Api_Key":"[redacted]","…":"[cut: 1 more items]"}
object            {"@class":"Noisy","shown":"property","hidden":"private pr…[cut: 16 bytes]","token":"[redacted]"}
object cycle      {"@class":"Node","next":{"@class":"Node","next":"[ref: Node #%d]","name":"b"},"name":"a"}
array cycle       [1,"[cycle: array]"]
user_password     "[redacted]"
enum              {"@class":"Suit","name":"Hearts","value":"H"}
closure           {"@class":"Closure"}
special floats    ["INF","-INF","NAN"]
resource          "[resource: stream]"
closed resource   "[resource (closed)]"
total size        {"0":"yyyyyyyyyy","1":"…[cut: 10 bytes]","…":"[cut: 1 more items]"}
lookalike         {"@kind":"ref","to":"object"}
shared            [{"@class":"Node","next":{"@class":"Node","next":"[ref: Node #%d]","name":"b"},"name":"a"},"[ref: Node #%d]",[1,2]]
cut string        "abcdef…[cut: 8 bytes]"
cut items         {"0":1,"1":2,"2":3,"3":4,"…":"[cut: 2 more items]"}
cut keys          {"a":1,"b":2,"c":3,"d":4,"…":"[cut: 1 more items]"}
cut nesting       [["[cut: array of 2 items]"]]
cut object        [{"@class":"Node","next":null,"name":null},{"x":"[cut: Node #%d]"}]
cut total         {"0":{"0":1,"…":"[cut: 2 more items]"},"…":"[cut: 1 more items]"}
{"id":"s","expressions":{"$user":"ada","$config[\"token\"]":"[redacted]"},"frames":[{"function":"f","file":"/app/f.php","line":3,"locals":{"user":"ada","dbPassword":"[redacted]"}}]}
{"id":"s","expressions":{"$usr":null},"expressionErrors":{"$usr":"Warning: Undefined variable $usr"},"frames":[]}
