--TEST--
Agent: values are written within their limits, cycles end, secrets are replaced, objects are read without calling them
--EXTENSIONS--
moorlantern_debugger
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

$limits = new Limits(depth: 3, items: 3, string: 10, snapshotBytes: 4000);
$show = function (string $label, mixed $value, ?Limits $with = null) use ($limits) {
    echo str_pad($label, 18), json_encode((new Serializer($with ?? $limits))->named($label, $value), JSON_UNESCAPED_UNICODE), "\n";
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

// A whole snapshot: locals and expressions named like secrets are replaced.
echo json_encode(Serializer::snapshot(['id' => 's', 'stackframes' => [[
    'function' => 'f', 'filename' => '/app/f.php', 'line' => 3,
    'locals' => [['name' => 'user', 'value' => 'ada'], ['name' => 'dbPassword', 'value' => 'hunter2']],
]], 'evaluatedExpressions' => ['$user' => 'ada', '$config["token"]' => 't0k']], new Limits()), JSON_UNESCAPED_SLASHES), "\n";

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
object cycle      {"@class":"Node","next":{"@class":"Node","next":"[cycle: Node #%d]","name":"b"},"name":"a"}
array cycle       [1,[1,[1,"[cut: array of 2 items]"]]]
user_password     "[redacted]"
enum              {"@class":"Suit","name":"Hearts","value":"H"}
closure           {"@class":"Closure"}
special floats    ["INF","-INF","NAN"]
resource          "[resource: stream]"
closed resource   "[resource (closed)]"
total size        ["yyyyyyyyyy","yyyyyyyyyy","[cut: snapshot size limit]"]
{"id":"s","frames":[{"function":"f","file":"/app/f.php","line":3,"locals":{"user":"ada","dbPassword":"[redacted]"}}],"expressions":{"$user":"ada","$config[\"token\"]":"[redacted]"}}
