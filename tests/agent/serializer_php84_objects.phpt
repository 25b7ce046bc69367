--TEST--
Agent: hooked, virtual, asymmetric-visibility and lazy objects as the extension captures them on PHP 8.4 are written without running a hook or an initializer
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php if (PHP_VERSION_ID < 80400) die('skip property hooks and lazy objects are PHP 8.4');
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../statement/php84_properties.inc';
use Moorlantern\Agent\{Limits, Serializer};

class Ledger
{
    public array $entries { get { ran('get entries'); return []; } }
    public function __construct(public Account $account, public Heavy $heavy) {}
}

$account = new Account();
[$ghost, $proxy, $ready] = lazy_objects();
$ledger = new Ledger($account, lazy_objects()[0]);
$recorded = null;
moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'objects', 'maxDepth' => 1,
    'callback' => function (array $snapshot) use (&$recorded) { $recorded = $snapshot; }]);
moorlantern_debugger_snapshot('objects');
$written = Serializer::snapshot($recorded, new Limits());
foreach ($written['frames'][0]['locals'] as $name => $value) {
    if (in_array($name, ['account', 'ghost', 'proxy', 'ready', 'ledger'], true)) {
        echo "$name: ", json_encode($value, JSON_UNESCAPED_UNICODE), "\n";
    }
}
echo 'application code that ran: ', json_encode($ran), "\n";
echo 'still lazy: ', json_encode(array_map(fn ($o) => (new ReflectionClass($o))->isUninitializedLazyObject($o),
    [$ghost, $proxy, $ledger->heavy])), "\n";
?>
--EXPECTF--
account: {"@class":"Account","owner":"ada","stored":"[not read: get hook]","limit":5,"balance":100,"inner":"in"}
ghost: {"@class":"Heavy","@lazy":"ghost, not initialized","size":7}
proxy: {"@class":"Heavy","@lazy":"proxy, not initialized"}
ready: {"@class":"Heavy","@lazy":"proxy, initialized","@instance":{"@class":"Heavy","size":1,"rows":[4,5]}}
ledger: {"@class":"Ledger","account":"[ref: Account #%d]","heavy":{"@class":"Heavy","@lazy":"ghost, not initialized","size":7}}
application code that ran: []
still lazy: [true,true,true]
