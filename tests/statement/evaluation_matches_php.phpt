--TEST--
Conditions, watch expressions and logpoint expressions give the value, the first warning and the failure that the same code gives when PHP runs it, for every form the validator accepts
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=1000
moorlantern_debugger.function_whitelist=helper_upper,later_defined,Base::twice,Base::counted,Child::twice
error_reporting=-1
precision=14
serialize_precision=-1
--FILE--
<?php
require __DIR__ . '/../support/engine_words.inc';
/* What PHP 8.4 words differently; the evaluator's own words must be the
 * engine's (a difference shows as DIFFERS). */
const PHP_WORDS = [
    ['8.2' => 'TypeError: Illegal offset type in isset or empty',
     '8.4' => 'TypeError: Cannot access offset of type array in isset or empty'],
    ['8.2' => 'TypeError: Illegal offset type', '8.4' => 'TypeError: Cannot access offset of type array on array'],
    ['8.2' => 'TypeError: Illegal offset type', '8.4' => 'TypeError: Cannot access offset of type Plain on array'],
    ['8.2' => 'Trying to access array offset on value of type int', '8.4' => 'Trying to access array offset on int'],
    ['8.2' => 'Trying to access array offset on value of type null', '8.4' => 'Trying to access array offset on null'],
    ['8.2' => 'Cannot use "::class" on value of type int', '8.4' => 'Cannot use "::class" on int'],
];
const LOCAL_LIMIT = 7;
const KINDS = [E_WARNING => 'Warning', E_NOTICE => 'Notice', E_DEPRECATED => 'Deprecated'];

enum Suit: string
{
    case Hearts = 'H';
    case Spades = 'S';
    const Wild = self::Spades;
}

enum Pure
{
    case One;
}

#[AllowDynamicProperties]
class Plain
{
    public $pub = 'pub';
    public $next = null;
}

class Sealed
{
    private $inside = 'inside';
}

function helper_upper($text)
{
    return strtoupper($text);
}

class Base
{
    const LIMIT = 10;
    protected const GUARDED = 'guarded const';
    private const HIDDEN = 'hidden const';
    public static $count = 3;
    protected static $shared = 'shared';
    private static $own = 'own';
    public static int $typedStatic;
    private $hidden = 'base private';
    private $secret = 'base secret';
    public $open = 'open';
    protected $guarded = 'guarded';
    public int $typed;
    public readonly int $fixed;

    public function __construct()
    {
        $this->fixed = 4;
    }

    public static function twice($x)
    {
        return $x * 2;
    }

    public function counted(): int
    {
        return count(get_object_vars($this));
    }

    private static function inner()
    {
        return 'inner';
    }

    public function probe(array $cases): void
    {
        $i = 5;
        $f = 2.5;
        $s = '5';
        $word = 'alpha';
        $n = null;
        $t = true;
        $nan = NAN;
        $min = PHP_INT_MIN;
        $max = PHP_INT_MAX;
        $arr = ['k' => ['deep' => 1], 1 => 'one', 'list' => [1, 2, 3], 'null' => null, 'zero' => 0, '' => 'empty key'];
        $ref = &$i;
        $obj = new Plain();
        $obj->dyn = 'dynamic';
        $obj2 = new Plain();
        $chain = new Plain();
        $chain->next = new Plain();
        $child = $this;
        $sealed = new Sealed();
        $store = new ArrayObject(['a' => 1, 'z' => 0]);
        $early = new DateTime('2020-01-01');
        $late = new DateTimeImmutable('2021-01-01');
        $name = 'word';
        $propName = 'pub';
        $className = 'Base';
        $suit = Suit::Hearts;
        $res = STDIN;
        $closure = fn() => 1;
        foreach ($cases as $k => $case) {
            $first = null;
            set_error_handler(function ($type, $text) use (&$first) {
                $first ??= (KINDS[$type] ?? 'Warning') . ": $text";
                return true;
            });
            try {
                $expected = eval("return $case;");
                $failure = null;
            } catch (Throwable $e) {
                $expected = 'ERROR';
                $failure = get_class($e) . ': ' . $e->getMessage();
            }
            restore_error_handler();
            $reason = $first ?? $failure;

            $got = null;
            moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "w$k", 'expressions' => [$case],
                'maxDepth' => 1, 'callback' => function ($snapshot) use (&$got) { $got = $snapshot; }]);
            moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '$0', ['snapshotId' => "c$k",
                'condition' => $case, 'expressions' => [$case],
                'callback' => function ($level, $message, $where) use (&$logged) { $logged = $where; }]);
            $logged = null;
            moorlantern_debugger_snapshot("w$k");
            $met = moorlantern_debugger_logpoint("c$k");

            $value = array_values($got['evaluatedExpressions'])[0];
            $given = array_values($got['expressionErrors'] ?? [null])[0];
            // A snapshot records an object as a description of it.
            $same = is_float($expected) && is_nan($expected) ? is_float($value) && is_nan($value)
                : (is_object($expected) ? ($value['class'] ?? null) === get_class($expected)
                    : $value === $expected);
            $truth = $failure === null && (bool) $expected;
            $problems = [];
            if (!$same) {
                $problems[] = 'value ' . var_export($value, true);
            }
            if ($given !== $reason) {
                $problems[] = 'reason ' . var_export($given, true);
            }
            if ($met !== $truth) {
                $problems[] = 'condition ' . var_export($met, true);
            }
            if ($met && ($logged['expressionErrors'][0] ?? null) !== $reason) {
                $problems[] = 'logpoint reason ' . var_export($logged['expressionErrors'][0] ?? null, true);
            }
            $shown = is_object($expected) ? get_class($expected) : str_replace("\n", '', var_export($expected, true));
            echo in_php82_words(str_pad($case, 36) . ' ' . $shown . ($reason !== null ? " | $reason" : ''),
                PHP_WORDS), $problems ? ' DIFFERS: ' . implode(', ', $problems) : '', "\n";
        }
    }
}

class Child extends Base
{
    const LIMIT = 20;
    public $hidden = 'child public';
}

$globalValue = 'global';
(new Child())->probe([
    // variables, references, $this, variable variables, globals
    '$i', '$f', '$s', '$n', '$t', '$ref', '$nope', '$this === $child', '$$name', '${"wo" . "rd"}', '$$n',
    '${"this"}', '$$arr', '$GLOBALS["globalValue"]', '$GLOBALS["missing"]', '$GLOBALS[$name]',
    'isset($GLOBALS["globalValue"])', 'isset($GLOBALS)', 'empty($GLOBALS)', 'count($GLOBALS) > 0',
    // properties: visibility from the breakpoint's scope, dynamic, typed, readonly, names from values
    '$this->open', '$child->hidden', '$this->hidden', '$this->guarded', '$this->secret', '$child->secret',
    '$sealed->inside', '$obj->pub', '$obj->dyn', '$obj->missing', '$obj->$propName', '$obj->{"p" . "ub"}',
    '$this->typed', '$this->fixed', '$n->prop', '$i->prop', '$obj->next->pub', '$chain->next->pub',
    '$obj?->pub', '$n?->pub', '$n?->pub->deeper[1]', '$n?->pub . "x"', '$obj->next?->pub', '$chain?->next?->pub',
    '$obj->{"\0x"}', '$obj->{""}',
    // elements: arrays, strings, scalars, ArrayObject, keys of every type
    '$arr["k"]["deep"]', '$arr[1]', '$arr["1"]', '$arr[1.0]', '$arr[1.5]', '$arr[true]', '$arr[null]',
    '$arr[""]', '$arr["missing"]', '$arr["k"]["missing"]["more"]', '$arr[[]]', '$arr[$obj]', '$arr[$res]',
    '$word[0]', '$word[-1]', '$word[9]', '$word["1"]', '$word["x"]', '$word["1x"]', '$word[1.7]', '$word[[]]',
    '$i[0]', '$n["x"]', '$store["a"]', '$store["nope"]', '$arr["list"][2]',
    // isset and empty
    'isset($arr["k"]["deep"])', 'isset($arr["zz"]["deep"])', 'isset($arr["null"])', 'isset($nope)',
    'isset($nope["a"]["b"])', 'isset($word[1])', 'isset($word["1"])', 'isset($word["1.0"])', 'isset($word["x"])',
    'isset($word[9])', 'isset($obj->pub)', 'isset($obj->missing)', 'isset($sealed->inside)', 'isset($this->typed)',
    'isset($this->hidden)', 'isset($n->x)', 'isset($obj->next->pub)', 'isset($n?->pub)', 'isset($this)',
    'isset($$name)', 'isset($store["a"])', 'isset($store["nope"])', 'isset(Base::$count)', 'isset(Base::$nope)',
    'isset(Base::$own)', 'isset($arr[[]])', 'empty($arr["zero"])', 'empty($arr["k"])', 'empty($nope["x"])',
    'empty($word[0])', 'empty("0"[0])', 'empty($obj->next)', 'empty($store["z"])', 'empty(0)', 'empty($i - 5)',
    // constants, classes, statics, enums
    'PHP_INT_SIZE', 'LOCAL_LIMIT', '\LOCAL_LIMIT', 'M_PI', 'true', 'NULL', 'False', '\true', 'UNDEFINED_THING',
    'Ns\THING', 'Base::LIMIT', 'Child::LIMIT', 'self::LIMIT', 'static::LIMIT', 'parent::LIMIT', 'Base::GUARDED',
    'Base::HIDDEN', 'Child::HIDDEN', 'Base::NOPE', 'Base::$count', 'Child::$count', 'self::$own', 'static::$own',
    'Base::$typedStatic', 'Base::$nope', '$className::LIMIT', '$className::$count', '$child::LIMIT',
    'Suit::Hearts', 'Suit::Hearts->value', 'Suit::Wild', 'Pure::One', 'Pure::One->name', '$suit === Suit::Hearts',
    'Suit::Hearts == Suit::Spades', 'Suit::Hearts < Suit::Spades', 'Base::class', '\Base::class', 'Nope::class',
    'self::class', 'static::class', 'parent::class', '$obj::class', '$i::class', '$this instanceof Base',
    '$obj instanceof Base', '$obj instanceof Plain', '$i instanceof Plain', '$obj instanceof NotLoaded',
    '$obj instanceof $className', '$this instanceof $child', '$this instanceof self', '$obj instanceof static',
    '$obj instanceof $i',
    // arithmetic, bitwise, strings
    '$i + 2', '$i - $f', '$i * $f', '$i / 4', '$i / 2', '$i % 3', '-$i', '+$f', '-$min', '$max + 1', '$i ** 2',
    '2 ** -1', '$i << 2', '$i >> 1', '$i << -1', '$i | 8', '$i & 4', '$i ^ 1', '~$i', 'bin2hex(~$word)', '~$f', '~$arr',
    '$s . $i', '$f . ""', '$word . $n . $t', '$arr . ""', '$word + 1', '"5 apples" + 1', '$f % 2', '$i / 0',
    '$i % 0', '[1] + [2, 3]', '$arr + 1', '$obj + 1', '$obj . ""', '-$arr', '-$word', '$n + 1',
    '$t + $t', '$i . $f . $nan', '"abc" * 1', '$i % 2.5',
    // comparisons
    '$i > 3', '$i >= 6', '$s == 5', '$s === 5', '$word < "beta"', '$i <=> 9', '$i != $f', '$n === null',
    '$obj === $obj', '$obj == $obj2', '$obj != $obj2', '$obj == $chain', '$obj < $chain', '$obj == $sealed',
    '$obj <=> $sealed', '$obj == 1', '$obj == true', '$obj == null', '$obj == []', '$obj == "pub"',
    '$nan == $nan', '$nan != $nan', '$nan < 1', '$nan <= 1', '$nan > 1', '$nan <=> 1', '[$nan] == [$nan]',
    '$arr == $arr', '[1, 2] == [2 => 1]', '[1, 2] < [1, 3]', '["a" => 1] <=> ["b" => 1]', '[1] == 1',
    '[] == false', '"abc" == 0', '"1e1" == "10"', '"abc" <=> "abd"', 'null <=> false', '$early < $late',
    '$early == $late', '$late > $early', '$early <=> $early', '$closure == $closure', '$store == $store',
    '[1, [2]] === [1, [2]]', '[1, 2] === [2 => 1]', '["a" => 1, "b" => 2] === ["b" => 2, "a" => 1]',
    '$t xor $i', '$t xor $obj', '$res == 1', '$res > 0',
    // logic and conditionals
    '!$t', '!$obj', '$t && $n', '$n || $s', '$i ?: 3', '$n ?: "fallback"', '$n ? 1 : 2', '$obj ? "yes" : "no"',
    '$t and $nope', '$n or $i',
    // casts
    '(int)"12abc"', '(int)$f', '(float)$s', '(string)$f', '(string)$n', '(bool)"0"', '(bool)$obj', '(array)$obj',
    '(array)$sealed', '(array)$i', '(array)$n', '(array)$closure === [$closure]', '(object)$arr == (object)$arr',
    '(object)$i', '(object)$obj === $obj', '(int)$obj', '(float)$obj', '(string)$obj', '(string)$arr', '(int)$arr',
    '(array)$store', '(int)$res', '(string)$res', '(string)$suit', '(array)$suit',
    // array literals, interpolation
    '[1, $i, "k" => $word]', '[$i => 1, $s => 2, $f => 3, $n => 4, $t => 5]', '[1.5 => 1]', '[$arr => 1]',
    '[$res => 1]', '[$max => 1, 2]', '"$word $i"', '"{$arr["k"]["deep"]} and {$obj->pub}"',
    '"$arr[1] $obj->pub"', '"${word}"', '"${name}"', '"$nope!"', '"$arr"', '"$obj"', '"$f"',
    // calls of whitelisted functions and static methods
    'strlen($word)', 'count($arr)', 'count($arr["list"])', 'strlen($i)', 'count($word)', 'strtoupper($word)',
    'in_array(2, $arr["list"])', 'array_keys($arr["k"])', 'helper_upper($word)', 'Base::twice($i)',
    'Child::twice(2)', 'Base::counted()', 'strlen()', 'strlen(1, 2)', 'str_repeat($word, -1)', 'later_defined()', 'later_defined($nope)',
    'get_class($obj)', 'is_int($i) && is_string($s)', 'gettype($f)', 'implode(",", $arr["list"])',
    // text that compiles as more than one statement, or as nothing
    '1; 2',
]);

// Variables that are not compiled slots of the code at the breakpoint live in
// its symbol table: globals at the top level, extract() in a function.
function extracted()
{
    extract(['made' => 'by extract']);
    moorlantern_debugger_logpoint('scopes');
}
$top = 3;
${'dyn' . 'amic'} = 4;
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '$0 $1 $2 $3', ['snapshotId' => 'scopes',
    'expressions' => ['$top', '$dynamic', '$top + $dynamic', '$made'],
    'callback' => function ($level, $message) { echo "[$message]\n"; }]);
moorlantern_debugger_logpoint('scopes');
extracted();
?>
--EXPECT--
$i                                   5
$f                                   2.5
$s                                   '5'
$n                                   NULL
$t                                   true
$ref                                 5
$nope                                NULL | Warning: Undefined variable $nope
$this === $child                     true
$$name                               'alpha'
${"wo" . "rd"}                       'alpha'
$$n                                  NULL | Warning: Undefined variable $
${"this"}                            Child
$$arr                                NULL | Warning: Array to string conversion
$GLOBALS["globalValue"]              'global'
$GLOBALS["missing"]                  NULL | Warning: Undefined global variable $missing
$GLOBALS[$name]                      NULL | Warning: Undefined global variable $word
isset($GLOBALS["globalValue"])       true
isset($GLOBALS)                      true
empty($GLOBALS)                      false
count($GLOBALS) > 0                  true
$this->open                          'open'
$child->hidden                       'base private'
$this->hidden                        'base private'
$this->guarded                       'guarded'
$this->secret                        'base secret'
$child->secret                       'base secret'
$sealed->inside                      'ERROR' | Error: Cannot access private property Sealed::$inside
$obj->pub                            'pub'
$obj->dyn                            'dynamic'
$obj->missing                        NULL | Warning: Undefined property: Plain::$missing
$obj->$propName                      'pub'
$obj->{"p" . "ub"}                   'pub'
$this->typed                         'ERROR' | Error: Typed property Base::$typed must not be accessed before initialization
$this->fixed                         4
$n->prop                             NULL | Warning: Attempt to read property "prop" on null
$i->prop                             NULL | Warning: Attempt to read property "prop" on int
$obj->next->pub                      NULL | Warning: Attempt to read property "pub" on null
$chain->next->pub                    'pub'
$obj?->pub                           'pub'
$n?->pub                             NULL
$n?->pub->deeper[1]                  NULL
$n?->pub . "x"                       'x'
$obj->next?->pub                     NULL
$chain?->next?->pub                  'pub'
$obj->{"\0x"}                        'ERROR' | Error: Cannot access property starting with "\0"
$obj->{""}                           NULL | Warning: Undefined property: Plain::$
$arr["k"]["deep"]                    1
$arr[1]                              'one'
$arr["1"]                            'one'
$arr[1.0]                            'one'
$arr[1.5]                            'one' | Deprecated: Implicit conversion from float 1.5 to int loses precision
$arr[true]                           'one'
$arr[null]                           'empty key'
$arr[""]                             'empty key'
$arr["missing"]                      NULL | Warning: Undefined array key "missing"
$arr["k"]["missing"]["more"]         NULL | Warning: Undefined array key "missing"
$arr[[]]                             'ERROR' | TypeError: Illegal offset type
$arr[$obj]                           'ERROR' | TypeError: Illegal offset type
$arr[$res]                           'one' | Warning: Resource ID#1 used as offset, casting to integer (1)
$word[0]                             'a'
$word[-1]                            'a'
$word[9]                             '' | Warning: Uninitialized string offset 9
$word["1"]                           'l'
$word["x"]                           'ERROR' | TypeError: Cannot access offset of type string on string
$word["1x"]                          'l' | Warning: Illegal string offset "1x"
$word[1.7]                           'l' | Warning: String offset cast occurred
$word[[]]                            'ERROR' | TypeError: Cannot access offset of type array on string
$i[0]                                NULL | Warning: Trying to access array offset on value of type int
$n["x"]                              NULL | Warning: Trying to access array offset on value of type null
$store["a"]                          1
$store["nope"]                       NULL | Warning: Undefined array key "nope"
$arr["list"][2]                      3
isset($arr["k"]["deep"])             true
isset($arr["zz"]["deep"])            false
isset($arr["null"])                  false
isset($nope)                         false
isset($nope["a"]["b"])               false
isset($word[1])                      true
isset($word["1"])                    true
isset($word["1.0"])                  false
isset($word["x"])                    false
isset($word[9])                      false
isset($obj->pub)                     true
isset($obj->missing)                 false
isset($sealed->inside)               false
isset($this->typed)                  false
isset($this->hidden)                 true
isset($n->x)                         false
isset($obj->next->pub)               false
isset($n?->pub)                      false
isset($this)                         true
isset($$name)                        true
isset($store["a"])                   true
isset($store["nope"])                false
isset(Base::$count)                  true
isset(Base::$nope)                   false
isset(Base::$own)                    true
isset($arr[[]])                      'ERROR' | TypeError: Illegal offset type in isset or empty
empty($arr["zero"])                  true
empty($arr["k"])                     false
empty($nope["x"])                    true
empty($word[0])                      false
empty("0"[0])                        true
empty($obj->next)                    true
empty($store["z"])                   true
empty(0)                             true
empty($i - 5)                        true
PHP_INT_SIZE                         8
LOCAL_LIMIT                          7
\LOCAL_LIMIT                         7
M_PI                                 3.141592653589793
true                                 true
NULL                                 NULL
False                                false
\true                                true
UNDEFINED_THING                      'ERROR' | Error: Undefined constant "UNDEFINED_THING"
Ns\THING                             'ERROR' | Error: Undefined constant "Ns\THING"
Base::LIMIT                          10
Child::LIMIT                         20
self::LIMIT                          10
static::LIMIT                        20
parent::LIMIT                        'ERROR' | Error: Cannot access "parent" when current class scope has no parent
Base::GUARDED                        'guarded const'
Base::HIDDEN                         'hidden const'
Child::HIDDEN                        'ERROR' | Error: Undefined constant Child::HIDDEN
Base::NOPE                           'ERROR' | Error: Undefined constant Base::NOPE
Base::$count                         3
Child::$count                        3
self::$own                           'own'
static::$own                         'own'
Base::$typedStatic                   'ERROR' | Error: Typed static property Base::$typedStatic must not be accessed before initialization
Base::$nope                          'ERROR' | Error: Access to undeclared static property Base::$nope
$className::LIMIT                    10
$className::$count                   3
$child::LIMIT                        20
Suit::Hearts                         Suit
Suit::Hearts->value                  'H'
Suit::Wild                           Suit
Pure::One                            Pure
Pure::One->name                      'One'
$suit === Suit::Hearts               true
Suit::Hearts == Suit::Spades         false
Suit::Hearts < Suit::Spades          false
Base::class                          'Base'
\Base::class                         'Base'
Nope::class                          'Nope'
self::class                          'Base'
static::class                        'Child'
parent::class                        'ERROR' | Error: Cannot use "parent" when current class scope has no parent
$obj::class                          'Plain'
$i::class                            'ERROR' | TypeError: Cannot use "::class" on value of type int
$this instanceof Base                true
$obj instanceof Base                 false
$obj instanceof Plain                true
$i instanceof Plain                  false
$obj instanceof NotLoaded            false
$obj instanceof $className           false
$this instanceof $child              true
$this instanceof self                true
$obj instanceof static               false
$obj instanceof $i                   'ERROR' | Error: Class name must be a valid object or a string
$i + 2                               7
$i - $f                              2.5
$i * $f                              12.5
$i / 4                               1.25
$i / 2                               2.5
$i % 3                               2
-$i                                  -5
+$f                                  2.5
-$min                                9.223372036854776E+18
$max + 1                             9.223372036854776E+18
$i ** 2                              25
2 ** -1                              0.5
$i << 2                              20
$i >> 1                              2
$i << -1                             'ERROR' | ArithmeticError: Bit shift by negative number
$i | 8                               13
$i & 4                               4
$i ^ 1                               4
~$i                                  -6
bin2hex(~$word)                      '9e938f979e'
~$f                                  -3 | Deprecated: Implicit conversion from float 2.5 to int loses precision
~$arr                                'ERROR' | TypeError: Cannot perform bitwise not on array
$s . $i                              '55'
$f . ""                              '2.5'
$word . $n . $t                      'alpha1'
$arr . ""                            'Array' | Warning: Array to string conversion
$word + 1                            'ERROR' | TypeError: Unsupported operand types: string + int
"5 apples" + 1                       6 | Warning: A non-numeric value encountered
$f % 2                               0 | Deprecated: Implicit conversion from float 2.5 to int loses precision
$i / 0                               'ERROR' | DivisionByZeroError: Division by zero
$i % 0                               'ERROR' | DivisionByZeroError: Modulo by zero
[1] + [2, 3]                         array (  0 => 1,  1 => 3,)
$arr + 1                             'ERROR' | TypeError: Unsupported operand types: array + int
$obj + 1                             'ERROR' | TypeError: Unsupported operand types: Plain + int
$obj . ""                            'ERROR' | Error: Object of class Plain could not be converted to string
-$arr                                'ERROR' | TypeError: Unsupported operand types: array * int
-$word                               'ERROR' | TypeError: Unsupported operand types: string * int
$n + 1                               1
$t + $t                              2
$i . $f . $nan                       '52.5NAN'
"abc" * 1                            'ERROR' | TypeError: Unsupported operand types: string * int
$i % 2.5                             1 | Deprecated: Implicit conversion from float 2.5 to int loses precision
$i > 3                               true
$i >= 6                              false
$s == 5                              true
$s === 5                             false
$word < "beta"                       true
$i <=> 9                             -1
$i != $f                             true
$n === null                          true
$obj === $obj                        true
$obj == $obj2                        false
$obj != $obj2                        true
$obj == $chain                       false
$obj < $chain                        false
$obj == $sealed                      false
$obj <=> $sealed                     1
$obj == 1                            true | Notice: Object of class Plain could not be converted to int
$obj == true                         true
$obj == null                         false
$obj == []                           false
$obj == "pub"                        false
$nan == $nan                         false
$nan != $nan                         true
$nan < 1                             false
$nan <= 1                            false
$nan > 1                             false
$nan <=> 1                           1
[$nan] == [$nan]                     false
$arr == $arr                         true
[1, 2] == [2 => 1]                   false
[1, 2] < [1, 3]                      true
["a" => 1] <=> ["b" => 1]            1
[1] == 1                             false
[] == false                          true
"abc" == 0                           false
"1e1" == "10"                        true
"abc" <=> "abd"                      -1
null <=> false                       0
$early < $late                       true
$early == $late                      false
$late > $early                       true
$early <=> $early                    0
$closure == $closure                 true
$store == $store                     true
[1, [2]] === [1, [2]]                true
[1, 2] === [2 => 1]                  false
["a" => 1, "b" => 2] === ["b" => 2, "a" => 1] false
$t xor $i                            false
$t xor $obj                          false
$res == 1                            true
$res > 0                             true
!$t                                  false
!$obj                                false
$t && $n                             false
$n || $s                             true
$i ?: 3                              5
$n ?: "fallback"                     'fallback'
$n ? 1 : 2                           2
$obj ? "yes" : "no"                  'yes'
$t and $nope                         false | Warning: Undefined variable $nope
$n or $i                             true
(int)"12abc"                         12
(int)$f                              2
(float)$s                            5.0
(string)$f                           '2.5'
(string)$n                           ''
(bool)"0"                            false
(bool)$obj                           true
(array)$obj                          array (  'pub' => 'pub',  'next' => NULL,  'dyn' => 'dynamic',)
(array)$sealed                       array (  '' . "\0" . 'Sealed' . "\0" . 'inside' => 'inside',)
(array)$i                            array (  0 => 5,)
(array)$n                            array ()
(array)$closure === [$closure]       true
(object)$arr == (object)$arr         true
(object)$i                           stdClass
(object)$obj === $obj                true
(int)$obj                            1 | Warning: Object of class Plain could not be converted to int
(float)$obj                          1.0 | Warning: Object of class Plain could not be converted to float
(string)$obj                         'ERROR' | Error: Object of class Plain could not be converted to string
(string)$arr                         'Array' | Warning: Array to string conversion
(int)$arr                            1
(array)$store                        array (  'a' => 1,  'z' => 0,)
(int)$res                            1
(string)$res                         'Resource id #1'
(string)$suit                        'ERROR' | Error: Object of class Suit could not be converted to string
(array)$suit                         array (  'name' => 'Hearts',  'value' => 'H',)
[1, $i, "k" => $word]                array (  0 => 1,  1 => 5,  'k' => 'alpha',)
[$i => 1, $s => 2, $f => 3, $n => 4, $t => 5] array (  5 => 2,  2 => 3,  '' => 4,  1 => 5,) | Deprecated: Implicit conversion from float 2.5 to int loses precision
[1.5 => 1]                           array (  1 => 1,) | Deprecated: Implicit conversion from float 1.5 to int loses precision
[$arr => 1]                          'ERROR' | TypeError: Illegal offset type
[$res => 1]                          array (  1 => 1,) | Warning: Resource ID#1 used as offset, casting to integer (1)
[$max => 1, 2]                       'ERROR' | Error: Cannot add element to the array as the next element is already occupied
"$word $i"                           'alpha 5'
"{$arr["k"]["deep"]} and {$obj->pub}" '1 and pub'
"$arr[1] $obj->pub"                  'one pub'
"${word}"                            'alpha' | Deprecated: Using ${var} in strings is deprecated, use {$var} instead
"${name}"                            'word' | Deprecated: Using ${var} in strings is deprecated, use {$var} instead
"$nope!"                             '!' | Warning: Undefined variable $nope
"$arr"                               'Array' | Warning: Array to string conversion
"$obj"                               'ERROR' | Error: Object of class Plain could not be converted to string
"$f"                                 '2.5'
strlen($word)                        5
count($arr)                          6
count($arr["list"])                  3
strlen($i)                           1
count($word)                         'ERROR' | TypeError: count(): Argument #1 ($value) must be of type Countable|array, string given
strtoupper($word)                    'ALPHA'
in_array(2, $arr["list"])            true
array_keys($arr["k"])                array (  0 => 'deep',)
helper_upper($word)                  'ALPHA'
Base::twice($i)                      10
Child::twice(2)                      4
Base::counted()                      5
strlen()                             'ERROR' | ArgumentCountError: strlen() expects exactly 1 argument, 0 given
strlen(1, 2)                         'ERROR' | ArgumentCountError: strlen() expects exactly 1 argument, 2 given
str_repeat($word, -1)                'ERROR' | ValueError: str_repeat(): Argument #2 ($times) must be greater than or equal to 0
later_defined()                      'ERROR' | Error: Call to undefined function later_defined()
later_defined($nope)                 'ERROR' | Error: Call to undefined function later_defined()
get_class($obj)                      'Plain'
is_int($i) && is_string($s)          true
gettype($f)                          'double'
implode(",", $arr["list"])           '1,2,3'
1; 2                                 1
[3 4 7 null]
[null null 0 by extract]
