--TEST--
Triggers given values of every kind, NUL bytes, empty and huge ids; the list and version functions ignore any arguments
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
moorlantern_debugger.max_memory=1024
--FILE--
<?php
function call(string $label, callable $call): void
{
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings) {
        $warnings[] = $message;
        return true;
    });
    try {
        $result = $call();
        $result = is_array($result) ? count($result) . ' listed' : var_export($result, true);
    } catch (Throwable $e) {
        $result = get_class($e) . ': ' . $e->getMessage();
    } finally {
        restore_error_handler();
    }
    echo $label, ' => ', $result, $warnings ? ' [' . implode(' | ', $warnings) . ']' : '', "\n";
}
class Id
{
    public function __construct(private string $id) {}
    public function __toString(): string { return $this->id; }
}
class Unprintable
{
    public static int $calls = 0;
    public function __toString(): string { self::$calls++; throw new RuntimeException('no text'); }
}
$hugeId = str_repeat('i', 8 << 20);
foreach (['12', '1', '', "nul\0id", 'stringable', $hugeId] as $id) {
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => $id]);
    moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'message', ['snapshotId' => $id]);
}
foreach (['moorlantern_debugger_snapshot', 'moorlantern_debugger_logpoint'] as $trigger) {
    echo "-- $trigger\n";
    call('null', fn() => $trigger(null));
    call('int 12', fn() => $trigger(12));
    call('true', fn() => $trigger(true));
    call('float 1.0', fn() => $trigger(1.0));
    call('empty id', fn() => $trigger(''));
    call('NUL byte: the whole id', fn() => $trigger("nul\0id"));
    call('NUL byte: up to it', fn() => $trigger('nul'));
    call('8 MiB id', fn() => $trigger($hugeId));
    call('8 MiB id not registered', fn() => $trigger($hugeId . 'x'));
    call('object with __toString', fn() => $trigger(new Id('stringable')));
    call('object whose __toString throws', fn() => $trigger(new Unprintable));
    call('object without __toString', fn() => $trigger(new stdClass));
    call('array', fn() => $trigger(['12']));
    call('closure', fn() => $trigger(fn() => '12'));
    call('two arguments', fn() => $trigger('12', '12'));
    call('spread of none', fn() => $trigger(...[]));
    call('unknown named argument', fn() => $trigger(id: '12'));
}
echo "-- functions that ignore their arguments\n";
$odd = [null, new Unprintable, STDIN, [[[]]], fn() => 1, "\0", -INF];
call('list_snapshots', fn() => moorlantern_debugger_list_snapshots(...$odd));
call('list_logpoints', fn() => moorlantern_debugger_list_logpoints(...$odd));
call('version', fn() => moorlantern_debugger_version(...$odd));
call('list_snapshots, named', fn() => moorlantern_debugger_list_snapshots(filter: new Unprintable));
call('version, named', fn() => moorlantern_debugger_version(x: 1, y: 2));
echo "a throwing __toString was called ", Unprintable::$calls, " times: once per trigger\n";
echo "ids listed: ", json_encode(array_map(fn($s) => strlen($s['id']) > 100 ? 'the 8 MiB id' : $s['id'],
    moorlantern_debugger_list_snapshots())), "\n";
?>
--EXPECT--
-- moorlantern_debugger_snapshot
null => true [moorlantern_debugger_snapshot(): Passing null to parameter #1 ($snapshotId) of type mixed is deprecated]
int 12 => true
true => true
float 1.0 => false
empty id => false
NUL byte: the whole id => true
NUL byte: up to it => false
8 MiB id => true
8 MiB id not registered => false
object with __toString => true
object whose __toString throws => RuntimeException: no text
object without __toString => TypeError: moorlantern_debugger_snapshot(): Argument #1 ($snapshotId) must be of type string, stdClass given
array => TypeError: moorlantern_debugger_snapshot(): Argument #1 ($snapshotId) must be of type string, array given
closure => TypeError: moorlantern_debugger_snapshot(): Argument #1 ($snapshotId) must be of type string, Closure given
two arguments => ArgumentCountError: moorlantern_debugger_snapshot() expects exactly 1 argument, 2 given
spread of none => ArgumentCountError: moorlantern_debugger_snapshot() expects exactly 1 argument, 0 given
unknown named argument => ArgumentCountError: moorlantern_debugger_snapshot() expects exactly 1 argument, 0 given
-- moorlantern_debugger_logpoint
null => true [moorlantern_debugger_logpoint(): Passing null to parameter #1 ($logpointId) of type mixed is deprecated]
int 12 => true
true => true
float 1.0 => true
empty id => true
NUL byte: the whole id => true
NUL byte: up to it => false
8 MiB id => true
8 MiB id not registered => false
object with __toString => true
object whose __toString throws => RuntimeException: no text
object without __toString => TypeError: moorlantern_debugger_logpoint(): Argument #1 ($logpointId) must be of type string, stdClass given
array => TypeError: moorlantern_debugger_logpoint(): Argument #1 ($logpointId) must be of type string, array given
closure => TypeError: moorlantern_debugger_logpoint(): Argument #1 ($logpointId) must be of type string, Closure given
two arguments => ArgumentCountError: moorlantern_debugger_logpoint() expects exactly 1 argument, 2 given
spread of none => ArgumentCountError: moorlantern_debugger_logpoint() expects exactly 1 argument, 0 given
unknown named argument => ArgumentCountError: moorlantern_debugger_logpoint() expects exactly 1 argument, 0 given
-- functions that ignore their arguments
list_snapshots => 6 listed
list_logpoints => 8 listed
version => '0.2.0'
list_snapshots, named => 6 listed
version, named => '0.2.0'
a throwing __toString was called 2 times: once per trigger
ids listed: ["","12","1","nul\u0000id","the 8 MiB id","stringable"]
