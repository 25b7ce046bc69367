--TEST--
Conditions, watch expressions and logpoint expressions that would need application code (magic methods, ArrayAccess and Stringable methods, the autoloader, the error handler, comparisons of structures that contain themselves) fail without running any of it
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=1000
moorlantern_debugger.function_whitelist=Magic::missing,Magic::secret
error_reporting=-1
--FILE--
<?php
require __DIR__ . '/../support/engine_words.inc';
const PHP_WORDS = [['8.2' => 'TypeError: Illegal offset type', '8.4' => 'TypeError: Cannot access offset of type Magic on array']];
$log = [];
function note(string $what): void
{
    $GLOBALS['log'][] = $what;
}
set_error_handler(function ($type, $text) {
    note("error handler: $text");
    return true;
});
spl_autoload_register(function ($class) {
    note("autoload $class");
});

class Magic
{
    public $real = 'real';
    private $hidden = 'hidden';
    protected $kept = 'kept';
    public int $typed;

    public function __get($name) { note("__get $name"); return "magic $name"; }
    public function __isset($name) { note("__isset $name"); return true; }
    public function __set($name, $value) { note("__set $name"); }
    public function __unset($name) { note("__unset $name"); }
    public function __call($name, $arguments) { note("__call $name"); }
    public static function __callStatic($name, $arguments) { note("__callStatic $name"); }
    public function __toString(): string { note('__toString'); return 'magic'; }
    public function __invoke() { note('__invoke'); }
    public function __debugInfo() { note('__debugInfo'); return []; }
    public function __clone() { note('__clone'); }
    private static function secret() { note('secret'); }
}

class Box implements ArrayAccess, Countable, IteratorAggregate, JsonSerializable, Stringable
{
    public $inside = 1;

    public function offsetExists(mixed $offset): bool { note('offsetExists'); return true; }
    public function offsetGet(mixed $offset): mixed { note('offsetGet'); return 'got'; }
    public function offsetSet(mixed $offset, mixed $value): void { note('offsetSet'); }
    public function offsetUnset(mixed $offset): void { note('offsetUnset'); }
    public function count(): int { note('count'); return 1; }
    public function getIterator(): Iterator { note('getIterator'); return new ArrayIterator([]); }
    public function jsonSerialize(): mixed { note('jsonSerialize'); return 1; }
    public function __toString(): string { note('Box __toString'); return 'box'; }
}

class Store extends ArrayObject
{
    public function offsetGet(mixed $key): mixed { note('Store offsetGet'); return 'got'; }
    public function offsetExists(mixed $key): bool { note('Store offsetExists'); return true; }
}

class Eager
{
    const PLAIN = 'plain';
    const LATER = Lazy::X;
    public static $later = Lazy::Y;
}

/* Values without application code of their own, shown without calling any. */
function show($value, int $depth = 0): string
{
    if (is_object($value)) {
        return get_class($value);
    }
    if (is_array($value) && ($value['@kind'] ?? null) === 'object') {
        return "$value[class] object"; // as a snapshot records it
    }
    if (is_array($value)) {
        if ($depth > 1) {
            return '[...]';
        }
        $parts = [];
        foreach ($value as $key => $item) {
            $parts[] = "$key: " . show($item, $depth + 1);
        }
        return '[' . implode(', ', $parts) . ']';
    }
    return var_export($value, true);
}

function state(array $values): string
{
    $parts = [];
    foreach ($values as $name => $value) {
        $parts[] = "$name=" . show(is_object($value) ? (array) $value : $value);
    }
    return implode(' ', $parts) . ' classes=' . count(get_declared_classes())
        . ' error=' . show(error_get_last());
}

function probe(array $candidates): void
{
    $m = new Magic();
    $m2 = new Magic();
    $box = new Box();
    $store = new Store(['k' => 1]);
    $lazyName = 'Lazy';
    $arr = ['k' => 1];
    $rec = [1];
    $rec[] = &$rec;
    $rec2 = [1];
    $rec2[] = &$rec2;
    $recObj = new stdClass();
    $recObj->self = $recObj;
    $recObj2 = new stdClass();
    $recObj2->self = $recObj2;
    $mixed = ['o' => new stdClass()];
    $mixed['o']->back = &$mixed;
    $mixed2 = ['o' => new stdClass()];
    $mixed2['o']->back = &$mixed2;
    $values = compact('m', 'm2', 'box', 'store', 'arr');
    $before = state($values);
    foreach ($candidates as $k => $candidate) {
        $watched = $conditioned = $logged = null;
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "w$k", 'expressions' => [$candidate],
            'maxDepth' => 1, 'callback' => function ($snapshot) use (&$watched) { $watched = $snapshot; }]);
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "c$k", 'condition' => $candidate,
            'maxDepth' => 1, 'callback' => function ($snapshot) use (&$conditioned) { $conditioned = true; }]);
        moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'value: $0', ['snapshotId' => "l$k",
            'expressions' => [$candidate],
            'callback' => function ($level, $message, $where) use (&$logged) { $logged = [$message, $where]; }]);
        moorlantern_debugger_snapshot("w$k");
        moorlantern_debugger_snapshot("c$k");
        moorlantern_debugger_logpoint("l$k");
        $value = array_values($watched['evaluatedExpressions'])[0];
        $reason = array_values($watched['expressionErrors'] ?? [''])[0];
        $logReason = $logged[1]['expressionErrors'][0] ?? '';
        echo $candidate, "\n    ", show($value), $reason !== '' ? ' (' . in_php82_words($reason, PHP_WORDS) . ')' : '',
            ' | condition ', $conditioned ? 'met' : 'not met', ' | ', $logged[0],
            $logReason !== $reason ? " | logpoint: $logReason" : '', "\n";
    }
    echo 'log: ', json_encode($GLOBALS['log']), "\n";
    echo state($values) === $before ? "state unchanged\n" : "state changed:\n$before\n" . state($values) . "\n";
}

probe([
    // magic methods of properties
    '$m->undefined', '$m->hidden', '$m->kept', '$m->{"unde" . "fined"}', '$m?->undefined', 'isset($m->undefined)',
    'empty($m->undefined)', 'isset($m->a->b)', '$m->typed', '$m->real', 'isset($m->real)', '$m->real->more',
    // ArrayAccess, and ArrayObject of the application
    '$box["k"]', 'isset($box["k"])', 'empty($box["k"])', '$box["k"]["j"]', '$store["k"]', 'isset($store["k"])',
    // __toString, Stringable
    '"$m"', '$m . ""', '"x" . $box', '"{$box}"', '(string)$m', '$m == "magic"', '"magic" == $m', '$m < "z"',
    '$m <=> "a"', '[$m] == ["magic"]', '["k" => $box] == ["k" => "box"]', '$$m', '$m->$box', '$arr[$m]',
    // the objects themselves, without their methods
    '$m', '(bool)$m', '!$box', '$m == $m2', '$m == $box', '$box == 1', '(array)$box', '$box instanceof Countable',
    // the autoloader, constant expressions that would load classes, magic static calls
    'Lazy::X', 'Lazy::$x', 'isset(Lazy::$x)', 'Lazy::class', '$m instanceof Lazy', '$lazyName::X',
    '$m instanceof $lazyName', 'Eager::PLAIN', 'Eager::LATER', 'Eager::$later', 'Magic::missing()',
    'Magic::secret()',
    // the error handler
    '$undefined', '$arr["nope"]', '$arr . ""',
    // structures that contain themselves
    '$rec == $rec2', '$rec != $rec2', '$rec < $rec2', '$rec <=> $rec2', '$rec === $rec2', '[$rec] == [$rec2]',
    '$recObj == $recObj2', '$recObj <=> $recObj2', '$mixed == $mixed2', '$rec == $rec', '$recObj == $recObj',
    '$rec === $rec', 'count($rec)',
]);
// The structures that contain themselves are garbage now; collected here,
// not left to the engine's allocator at the end of the request.
gc_collect_cycles();
?>
--EXPECT--
$m->undefined
    'ERROR' (Error: reading Magic::$undefined would call __get()) | condition not met | value: $0
$m->hidden
    'ERROR' (Error: reading Magic::$hidden would call __get()) | condition not met | value: $0
$m->kept
    'ERROR' (Error: reading Magic::$kept would call __get()) | condition not met | value: $0
$m->{"unde" . "fined"}
    'ERROR' (Error: reading Magic::$undefined would call __get()) | condition not met | value: $0
$m?->undefined
    'ERROR' (Error: reading Magic::$undefined would call __get()) | condition not met | value: $0
isset($m->undefined)
    'ERROR' (Error: reading Magic::$undefined would call __isset()) | condition not met | value: $0
empty($m->undefined)
    'ERROR' (Error: reading Magic::$undefined would call __isset()) | condition not met | value: $0
isset($m->a->b)
    'ERROR' (Error: reading Magic::$a would call __isset()) | condition not met | value: $0
$m->typed
    'ERROR' (Error: Typed property Magic::$typed must not be accessed before initialization) | condition not met | value: $0
$m->real
    'real' | condition met | value: real
isset($m->real)
    true | condition met | value: true
$m->real->more
    NULL (Warning: Attempt to read property "more" on string) | condition not met | value: null
$box["k"]
    'ERROR' (Error: reading an element of an object of class Box would call Box::offsetGet()) | condition not met | value: $0
isset($box["k"])
    'ERROR' (Error: reading an element of an object of class Box would call Box::offsetExists()) | condition not met | value: $0
empty($box["k"])
    'ERROR' (Error: reading an element of an object of class Box would call Box::offsetExists()) | condition not met | value: $0
$box["k"]["j"]
    'ERROR' (Error: reading an element of an object of class Box would call Box::offsetGet()) | condition not met | value: $0
$store["k"]
    'ERROR' (Error: reading an element of an object of class Store would call Store::offsetGet()) | condition not met | value: $0
isset($store["k"])
    'ERROR' (Error: reading an element of an object of class Store would call Store::offsetExists()) | condition not met | value: $0
"$m"
    'ERROR' (Error: converting an object of class Magic to a string would call Magic::__toString()) | condition not met | value: $0
$m . ""
    'ERROR' (Error: converting an object of class Magic to a string would call Magic::__toString()) | condition not met | value: $0
"x" . $box
    'ERROR' (Error: converting an object of class Box to a string would call Box::__toString()) | condition not met | value: $0
"{$box}"
    'ERROR' (Error: converting an object of class Box to a string would call Box::__toString()) | condition not met | value: $0
(string)$m
    'ERROR' (Error: converting an object of class Magic to a string would call Magic::__toString()) | condition not met | value: $0
$m == "magic"
    'ERROR' (Error: comparing an object of class Magic with a string would call Magic::__toString()) | condition not met | value: $0
"magic" == $m
    'ERROR' (Error: comparing an object of class Magic with a string would call Magic::__toString()) | condition not met | value: $0
$m < "z"
    'ERROR' (Error: comparing an object of class Magic with a string would call Magic::__toString()) | condition not met | value: $0
$m <=> "a"
    'ERROR' (Error: comparing an object of class Magic with a string would call Magic::__toString()) | condition not met | value: $0
[$m] == ["magic"]
    'ERROR' (Error: comparing an object of class Magic with a string would call Magic::__toString()) | condition not met | value: $0
["k" => $box] == ["k" => "box"]
    'ERROR' (Error: comparing an object of class Box with a string would call Box::__toString()) | condition not met | value: $0
$$m
    'ERROR' (Error: converting an object of class Magic to a string would call Magic::__toString()) | condition not met | value: $0
$m->$box
    'ERROR' (Error: converting an object of class Box to a string would call Box::__toString()) | condition not met | value: $0
$arr[$m]
    'ERROR' (TypeError: Illegal offset type) | condition not met | value: $0
$m
    Magic object | condition met | value: Magic
(bool)$m
    true | condition met | value: true
!$box
    false | condition not met | value: false
$m == $m2
    true | condition met | value: true
$m == $box
    false | condition not met | value: false
$box == 1
    true (Notice: Object of class Box could not be converted to int) | condition met | value: true
(array)$box
    [inside: 1] | condition met | value: Array
$box instanceof Countable
    true | condition met | value: true
Lazy::X
    'ERROR' (Error: class Lazy is not loaded, and loading it would run the autoloader) | condition not met | value: $0
Lazy::$x
    'ERROR' (Error: class Lazy is not loaded, and loading it would run the autoloader) | condition not met | value: $0
isset(Lazy::$x)
    'ERROR' (Error: class Lazy is not loaded, and loading it would run the autoloader) | condition not met | value: $0
Lazy::class
    'Lazy' | condition met | value: Lazy
$m instanceof Lazy
    false | condition not met | value: false
$lazyName::X
    'ERROR' (Error: class Lazy is not loaded, and loading it would run the autoloader) | condition not met | value: $0
$m instanceof $lazyName
    false | condition not met | value: false
Eager::PLAIN
    'plain' | condition met | value: plain
Eager::LATER
    'ERROR' (Error: Eager::LATER is not evaluated yet, and evaluating it could run the autoloader) | condition not met | value: $0
Eager::$later
    'ERROR' (Error: the static properties of Eager are not initialized yet, and initializing them could run the autoloader) | condition not met | value: $0
Magic::missing()
    'ERROR' (Error: calling Magic::missing() would call __callStatic()) | condition not met | value: $0
Magic::secret()
    'ERROR' (Error: calling Magic::secret() would call __callStatic()) | condition not met | value: $0
$undefined
    NULL (Warning: Undefined variable $undefined) | condition not met | value: null
$arr["nope"]
    NULL (Warning: Undefined array key "nope") | condition not met | value: null
$arr . ""
    'Array' (Warning: Array to string conversion) | condition met | value: Array
$rec == $rec2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$rec != $rec2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$rec < $rec2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$rec <=> $rec2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$rec === $rec2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
[$rec] == [$rec2]
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$recObj == $recObj2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$recObj <=> $recObj2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$mixed == $mixed2
    'ERROR' (Error: comparing a structure that contains itself) | condition not met | value: $0
$rec == $rec
    true | condition met | value: true
$recObj == $recObj
    true | condition met | value: true
$rec === $rec
    true | condition met | value: true
count($rec)
    2 | condition met | value: 2
log: []
state unchanged
