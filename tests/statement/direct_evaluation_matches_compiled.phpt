--TEST--
Conditions and logpoint expressions give the value and the warnings that the same code gives under eval, for every form
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
error_reporting=-1
precision=14
--FILE--
<?php
const LOCAL_LIMIT = 7;

class Magic
{
    public $real = 'real';
    public function __get($name)
    {
        return "magic $name";
    }
}

class Entry implements ArrayAccess
{
    public function offsetExists(mixed $offset): bool { return $offset === 'x'; }
    public function offsetGet(mixed $offset): mixed { return "offset $offset"; }
    public function offsetSet(mixed $offset, mixed $value): void {}
    public function offsetUnset(mixed $offset): void {}
}

class Sealed
{
    private $inside = 'inside';
}

class Base
{
    private $hidden = 'base private';
    private $secret = 'base secret';
    public $open = 'open';
    protected $guarded = 'guarded';
    public int $typed;

    public function probe(array $cases): void
    {
        $i = 5;
        $f = 2.5;
        $s = '5';
        $word = 'alpha';
        $n = null;
        $t = true;
        $min = PHP_INT_MIN;
        $max = PHP_INT_MAX;
        $arr = ['k' => ['deep' => 1], 1 => 'one', 'list' => [1, 2, 3], 'null' => null, 'zero' => 0];
        $ref = &$i;
        $obj = new stdClass();
        $obj->pub = 'pub';
        $magic = new Magic();
        $entry = new Entry();
        $child = $this;
        $sealed = new Sealed();
        foreach ($cases as $k => $case) {
            try {
                $expected = @eval("return $case;");
            } catch (Throwable $e) {
                $expected = get_class($e);
            }
            moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', '$0', ['snapshotId' => "c$k",
                'condition' => "($case) === \$expected", 'expressions' => [$case],
                'callback' => function ($level, $message) use (&$shown) { $shown = $message; }]);
            $shown = 'condition false';
            moorlantern_debugger_logpoint("c$k");
            echo str_pad($case, 34), var_export($expected, true), ' | ', $shown, "\n";
        }
    }
}

class Child extends Base
{
    public $hidden = 'child public';
}

(new Child())->probe([
    '$i', '$f', '$s', '$n', '$t', '$ref', '$this->open', '$child->hidden', '$this->hidden', '$this->guarded',
    '$this->secret', '$child->secret', '$sealed->inside',
    '$obj->pub', '$magic->real', '$magic->thing', '$arr["k"]["deep"]', '$arr[1]', '$arr["1"]', '$entry["y"]',
    '$i + 2', '$i - $f', '$i * $f', '$i / 4', '$i / 2', '$i % 3', '-$i', '+$f', '-$min', '$max + 1',
    '$s . $i', '$f . ""', '$word . $n . $t',
    '$i > 3', '$i >= 6', '$s == 5', '$s === 5', '$word < "beta"', '$i <=> 9', '$i != $f', '$n === null', '$obj === $obj',
    '!$t', '$t && $n', '$n || $s', '$t xor $i', '$i ?: 3', '$n ?: "fallback"', '$n ? 1 : 2',
    'isset($arr["k"]["deep"])', 'isset($arr["zz"]["deep"])', 'isset($arr["null"])', 'isset($nope)', 'isset($nope["a"]["b"])',
    'empty($arr["zero"])', 'empty($arr["k"])', 'empty($nope["x"])', 'isset($entry["x"])',
    'strlen($word)', 'count($arr)', 'count($arr["list"])',
    'PHP_INT_SIZE', 'LOCAL_LIMIT', '\LOCAL_LIMIT', 'M_PI', 'true', 'NULL', 'False',
    '$i / 0', '$i % 0', '$nope', '$arr["missing"]', '$obj->missing', '$this->typed', 'strlen($i)', 'count($word)',
    'UNDEFINED_THING', '$word + 1', '$f % 2',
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
$i                                5 | 5
$f                                2.5 | 2.5
$s                                '5' | 5
$n                                NULL | 
$t                                true | 1
$ref                              5 | 5
$this->open                       'open' | open
$child->hidden                    'base private' | base private
$this->hidden                     'base private' | base private
$this->guarded                    'guarded' | guarded
$this->secret                     'base secret' | base secret
$child->secret                    'base secret' | base secret
$sealed->inside                   'Error' | condition false
$obj->pub                         'pub' | pub
$magic->real                      'real' | real
$magic->thing                     'magic thing' | magic thing
$arr["k"]["deep"]                 1 | 1
$arr[1]                           'one' | one
$arr["1"]                         'one' | one
$entry["y"]                       'offset y' | offset y
$i + 2                            7 | 7
$i - $f                           2.5 | 2.5
$i * $f                           12.5 | 12.5
$i / 4                            1.25 | 1.25
$i / 2                            2.5 | 2.5
$i % 3                            2 | 2
-$i                               -5 | -5
+$f                               2.5 | 2.5
-$min                             9.223372036854776E+18 | 9.2233720368548E+18
$max + 1                          9.223372036854776E+18 | 9.2233720368548E+18
$s . $i                           '55' | 55
$f . ""                           '2.5' | 2.5
$word . $n . $t                   'alpha1' | alpha1
$i > 3                            true | 1
$i >= 6                           false | 
$s == 5                           true | 1
$s === 5                          false | 
$word < "beta"                    true | 1
$i <=> 9                          -1 | -1
$i != $f                          true | 1
$n === null                       true | 1
$obj === $obj                     true | 1
!$t                               false | 
$t && $n                          false | 
$n || $s                          true | 1
$t xor $i                         false | 
$i ?: 3                           5 | 5
$n ?: "fallback"                  'fallback' | fallback
$n ? 1 : 2                        2 | 2
isset($arr["k"]["deep"])          true | 1
isset($arr["zz"]["deep"])         false | 
isset($arr["null"])               false | 
isset($nope)                      false | 
isset($nope["a"]["b"])            false | 
empty($arr["zero"])               true | 1
empty($arr["k"])                  false | 
empty($nope["x"])                 true | 1
isset($entry["x"])                true | 1
strlen($word)                     5 | 5
count($arr)                       5 | 5
count($arr["list"])               3 | 3
PHP_INT_SIZE                      8 | 8
LOCAL_LIMIT                       7 | 7
\LOCAL_LIMIT                      7 | 7
M_PI                              3.141592653589793 | 3.1415926535898
true                              true | 1
NULL                              NULL | 
False                             false | 
$i / 0                            'DivisionByZeroError' | condition false
$i % 0                            'DivisionByZeroError' | condition false
$nope                             NULL | 
$arr["missing"]                   NULL | 
$obj->missing                     NULL | 
$this->typed                      'Error' | condition false
strlen($i)                        1 | 1
count($word)                      'TypeError' | condition false
UNDEFINED_THING                   'Error' | condition false
$word + 1                         'TypeError' | condition false
$f % 2                            0 | 0
[3 4 7 ]
[  0 by extract]
