--TEST--
Reads of hooked, virtual, asymmetric-visibility and lazy objects' properties give PHP's results, and a read that would run a get hook or a lazy initializer fails with its reason, in conditions, watch expressions and snapshots
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip property hooks and lazy objects are PHP 8.4');
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=1000
--FILE--
<?php
require __DIR__ . '/php84_properties.inc';
$account = new Account();
[$ghost, $proxy, $ready] = lazy_objects();
$other = lazy_objects()[0];
$cases = [
    '$account->owner',
    '$account->shown',
    '$account->stored',
    'isset($account->stored)',
    'empty($account->shown)',
    '$account->limit',
    '$account->writeOnly',
    '$account->balance',
    '$account->inner',
    'count((array) $account)',
    'get_object_vars($account)',
    '$ghost->size',
    '$ghost->rows',
    'isset($ghost->rows)',
    '$ghost->missing',
    '$ghost == $other',
    'get_object_vars($ghost)',
    '(array) $ghost',
    'property_exists($ghost, "rows")',
    'property_exists($ghost, "missing")',
    '$ghost instanceof Heavy',
    '$proxy->rows',
    '$proxy->size',
    '$ready->rows',
    'get_object_vars($ready)',
];
foreach ($cases as $k => $case) {
    $watched = null;
    $met = false;
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "w$k", 'expressions' => [$case], 'maxDepth' => 1,
        'callback' => function ($snapshot) use (&$watched) { $watched = $snapshot; }]);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => "c$k", 'condition' => $case, 'maxDepth' => 1,
        'callback' => function () use (&$met) { $met = true; }]);
    moorlantern_debugger_snapshot("w$k");
    moorlantern_debugger_snapshot("c$k");
    $value = array_values($watched['evaluatedExpressions'])[0];
    $reason = array_values($watched['expressionErrors'] ?? [''])[0];
    echo str_pad($case, 34), json_encode($value), $reason !== '' ? " ($reason)" : '', $met ? ', met' : '', "\n";
}
echo 'application code that ran: ', json_encode($ran), "\n";
echo 'still lazy: ', json_encode(array_map(fn($o) => (new ReflectionClass($o))->isUninitializedLazyObject($o), [$ghost, $proxy, $other])), "\n";

// A snapshot records a get-hooked property as unread and a lazy object as it stands.
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'locals', 'maxDepth' => 1,
    'callback' => function ($snapshot) use (&$watched) { $watched = $snapshot; }]);
moorlantern_debugger_snapshot('locals');
foreach ($watched['stackframes'][0]['locals'] as $local) {
    if (in_array($local['name'], ['account', 'ghost', 'proxy', 'ready'], true)) {
        echo $local['name'], ': ', json_encode($local['value']), "\n";
    }
}
echo 'application code that ran: ', json_encode($ran), "\n";
echo 'still lazy: ', json_encode(array_map(fn($o) => (new ReflectionClass($o))->isUninitializedLazyObject($o), [$ghost, $proxy])), "\n";
?>
--EXPECT--
$account->owner                   "ada", met
$account->shown                   "ERROR" (Error: reading Account::$shown would run its get hook)
$account->stored                  "ERROR" (Error: reading Account::$stored would run its get hook)
isset($account->stored)           "ERROR" (Error: reading Account::$stored would run its get hook)
empty($account->shown)            "ERROR" (Error: reading Account::$shown would run its get hook)
$account->limit                   5, met
$account->writeOnly               "ERROR" (Error: Property Account::$writeOnly is write-only)
$account->balance                 100, met
$account->inner                   "ERROR" (Error: Cannot access protected property Account::$inner)
count((array) $account)           5, met
get_object_vars($account)         "ERROR" (Error: get_object_vars() of an object of class Account would run its get hooks)
$ghost->size                      7, met
$ghost->rows                      "ERROR" (Error: reading Heavy::$rows would initialize the lazy object)
isset($ghost->rows)               "ERROR" (Error: reading Heavy::$rows would initialize the lazy object)
$ghost->missing                   "ERROR" (Error: reading Heavy::$missing would initialize the lazy object)
$ghost == $other                  "ERROR" (Error: comparing objects of class Heavy would initialize the lazy object)
get_object_vars($ghost)           "ERROR" (Error: get_object_vars() of an object of class Heavy would initialize the lazy object)
(array) $ghost                    "ERROR" (Error: converting an object of class Heavy to an array would initialize the lazy object)
property_exists($ghost, "rows")   true, met
property_exists($ghost, "missing")"ERROR" (Error: property_exists() would initialize the lazy object of class Heavy)
$ghost instanceof Heavy           true, met
$proxy->rows                      "ERROR" (Error: reading Heavy::$rows would initialize the lazy object)
$proxy->size                      "ERROR" (Error: reading Heavy::$size would initialize the lazy object)
$ready->rows                      [4,5], met
get_object_vars($ready)           {"size":1,"rows":[4,5]}, met
application code that ran: []
still lazy: [true,true,true]
account: {"@kind":"object","class":"Account","id":1,"properties":{"owner":"ada","stored":{"@kind":"unread","reason":"get hook"},"limit":5,"balance":100,"\u0000*\u0000inner":"in"}}
ghost: {"@kind":"object","class":"Heavy","id":4,"lazy":"ghost","properties":{"size":7}}
proxy: {"@kind":"object","class":"Heavy","id":6,"lazy":"proxy","properties":[]}
ready: {"@kind":"object","class":"Heavy","id":8,"lazy":"proxy","properties":[],"instance":{"@kind":"object","class":"Heavy","id":9,"properties":{"size":1,"rows":[4,5]}}}
application code that ran: []
still lazy: [true,true]
