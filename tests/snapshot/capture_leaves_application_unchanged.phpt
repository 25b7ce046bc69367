--TEST--
Capture leaves the application as it was: copy-on-write, destructors, typed references, the cycle collector, weak references, object handles and reference counts behave as without the snapshot, collected or given to a callback (named or a closure) that discards it
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
// Each case runs four times: with a snapshot id that no snapshot has (the
// trigger does nothing), with a snapshot of every frame that is collected,
// and with one given to a callback that discards it, named or a closure.
// The output must be the same; the first run's is shown.
class Noisy
{
    public function __construct(public string $name) {}
    public function __destruct() { echo "destructed {$this->name}\n"; }
}
class ThrowsOnDestruct
{
    public function __destruct() { throw new RuntimeException('from a destructor'); }
}
class Typed
{
    public int $number = 1;
}

function write_through(&$slot, string $id) {
    moorlantern_debugger_snapshot($id);
    $slot = 1;
}
function copy_on_write(string $id) {
    $a = [0, 0];
    write_through($a[0], $id);
    $b = $a;
    $b[0] = 2;
    echo "a[0] = $a[0], b[0] = $b[0]\n";
}
function destructor_at_scope_end(string $id) {
    $inner = function () use ($id) {
        $object = new Noisy('local');
        moorlantern_debugger_snapshot($id);
        echo "leaving the function\n";
    };
    $inner();
    echo "after the call\n";
}
function destructor_exception_caught(string $id) {
    $inner = function () use ($id) {
        $object = new ThrowsOnDestruct;
        moorlantern_debugger_snapshot($id);
    };
    try {
        $inner();
        echo "not thrown\n";
    } catch (RuntimeException $e) {
        echo "caught: ", $e->getMessage(), "\n";
    }
}
function typed_reference(string $id) {
    $object = new Typed;
    $reference = &$object->number;
    moorlantern_debugger_snapshot($id);
    unset($object);
    try {
        $reference = 'text';
    } catch (TypeError $e) {
        echo $e->getMessage(), "\n";
    }
    echo "reference holds ", gettype($reference), "\n";
}
function cycle_collector(string $id) {
    gc_collect_cycles();
    $before = gc_status();
    $cycle = new stdClass;
    $cycle->self = $cycle;
    $nested = [new stdClass, [1, [2]], 'text' . mt_rand(1, 1)];
    moorlantern_debugger_snapshot($id);
    $fired = gc_status();
    unset($cycle);
    $collected = gc_collect_cycles();
    $after = gc_status();
    printf("roots +%d after the breakpoint, +%d after unset; collected %d in %d run(s)\n",
        $fired['roots'] - $before['roots'], $after['roots'] - $before['roots'] + $collected, $collected,
        $after['runs'] - $before['runs']);
}
function weak_references(string $id) {
    $object = new stdClass;
    $weak = WeakReference::create($object);
    $map = new WeakMap;
    $map[$object] = 'value';
    moorlantern_debugger_snapshot($id);
    unset($object);
    echo "weak reference: ", var_export($weak->get(), true), ", weak map entries: ", count($map), "\n";
}
function later_handles(string $id) {
    $make = function () use ($id) {
        $short = new stdClass;
        $free = spl_object_id(new stdClass);
        moorlantern_debugger_snapshot($id);
        $after = spl_object_id(new stdClass);
        return [spl_object_id($short), $free === $after];
    };
    [$shortId, $untaken] = $make();
    $later = new stdClass;
    echo "the firing takes no handle: ", var_export($untaken, true), "; the handle of an object freed at",
        " the end of the breakpoint's function is reused: ", var_export(spl_object_id($later) === $shortId, true), "\n";
}
function reference_counts(string $id) {
    $text = str_repeat('s', 3);
    $plain = str_repeat('p', 3);
    $array = ['key' . mt_rand(1, 1) => $text, 'list' => [$text]];
    $alias = &$text;
    $object = new stdClass;
    $object->text = $text;
    moorlantern_debugger_snapshot($id);
    unset($alias);
    ob_start();
    debug_zval_dump($plain, $text, $array, $object);
    // handles differ with what ran before; PHP 8.4 notes a packed array
    require_once __DIR__ . '/../support/engine_words.inc';
    echo in_php82_words(preg_replace('/#\d+ /', '', ob_get_clean()),
        [['8.2' => '  array(1) refcount(1){', '8.4' => '  array(1) packed refcount(1){']]);
}

function discard(array $snapshot): void
{
    $GLOBALS['discarded']++;
}
$discarded = 0;
// Watch expressions whose values hold the application's objects, read or
// in arrays the expression builds.
const EXPRESSIONS = ['cycle_collector' => ['$cycle', '[$cycle, $nested]', 'array_values($nested)', 'count($nested)']];
function run_case(string $case, string $how): string
{
    $id = "$case-$how";
    if ($how !== 'inactive') {
        $callback = ['collected' => null, 'callback' => 'discard', 'closure' => fn(array $snapshot) => discard($snapshot)];
        moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id, 'maxDepth' => 0,
            'callback' => $callback[$how], 'expressions' => EXPRESSIONS[$case] ?? []]);
    }
    ob_start();
    $case($id);
    return ob_get_clean();
}
$cases = ['copy_on_write', 'destructor_at_scope_end', 'destructor_exception_caught', 'typed_reference',
    'cycle_collector', 'weak_references', 'later_handles', 'reference_counts'];
foreach ($cases as $case) {
    $inactive = run_case($case, 'inactive');
    $collected = run_case($case, 'collected');
    $callback = run_case($case, 'callback');
    $closure = run_case($case, 'closure');
    echo "$case:\n", $inactive;
    foreach (['collected' => $collected, 'callback' => $callback, 'closure' => $closure] as $how => $output) {
        if ($output !== $inactive) {
            echo "  $how differs:\n$output";
        }
    }
}
echo "collected: ", count(moorlantern_debugger_list_snapshots()), ", discarded by the callbacks: $discarded\n";
?>
--EXPECTF--
copy_on_write:
a[0] = 1, b[0] = 2
destructor_at_scope_end:
leaving the function
destructed local
after the call
destructor_exception_caught:
caught: from a destructor
typed_reference:
reference holds string
cycle_collector:
roots +0 after the breakpoint, +1 after unset; collected 1 in 1 run(s)
weak_references:
weak reference: NULL, weak map entries: 0
later_handles:
the firing takes no handle: true; the handle of an object freed at the end of the breakpoint's function is reused: true
reference_counts:
string(3) "ppp" refcount(2)
string(3) "sss" refcount(5)
array(2) refcount(2){
  ["key1"]=>
  string(3) "sss" refcount(5)
  ["list"]=>
  array(1) refcount(1){
    [0]=>
    string(3) "sss" refcount(5)
  }
}
object(stdClass)(1) refcount(2){
  ["text"]=>
  string(3) "sss" refcount(5)
}
collected: 8, discarded by the callbacks: 16
