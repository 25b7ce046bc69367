--TEST--
A callback freed at request end whose destructor calls the extension finds no breakpoints, never a half-destroyed table
--DESCRIPTION--
Objects made after the engine has run the request's destructors (here by an
output handler) are destructed when their last holder lets go. When that
holder is a breakpoint's callback, the destructor runs while the extension
destroys its tables at request end.
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=100000
--FILE--
<?php
class CallsBack
{
    public function __construct(private string $kind) {}
    public function __invoke() {}
    public function __destruct()
    {
        $snapshot = moorlantern_debugger_add_snapshot('a.php', 1, ['snapshotId' => 'late']);
        $logpoint = moorlantern_debugger_add_logpoint('a.php', 1, 'INFO', 'm', ['snapshotId' => 'late']);
        $fired = [moorlantern_debugger_snapshot('s'), moorlantern_debugger_logpoint('l')];
        $listed = count(moorlantern_debugger_list_snapshots()) + count(moorlantern_debugger_list_logpoints());
        echo "{$this->kind} callback destructed: register snapshot ", var_export($snapshot, true),
            ", register logpoint ", var_export($logpoint, true), ", snapshot ", var_export($fired[0], true),
            ", logpoint ", var_export($fired[1], true), ", listed $listed, valid ",
            var_export(moorlantern_debugger_valid_statement('$a > 1'), true), "\n";
    }
}
set_error_handler(function (int $level, string $message) {
    echo "  warning: $message\n";
    return true;
});
ob_start(function (string $buffer) {
    moorlantern_debugger_add_snapshot('a.php', 1, ['snapshotId' => 's', 'callback' => new CallsBack('snapshot')]);
    moorlantern_debugger_add_logpoint('a.php', 1, 'INFO', 'm', ['snapshotId' => 'l', 'callback' => new CallsBack('logpoint')]);
    return $buffer;
});
echo "script done\n";
?>
--EXPECT--
script done
  warning: moorlantern_debugger_add_snapshot(): Breakpoints can only be registered while the request runs.
snapshot callback destructed: register snapshot false, register logpoint true, snapshot false, logpoint true, listed 0, valid true
  warning: moorlantern_debugger_add_snapshot(): Breakpoints can only be registered while the request runs.
  warning: moorlantern_debugger_add_logpoint(): Breakpoints can only be registered while the request runs.
logpoint callback destructed: register snapshot false, register logpoint false, snapshot false, logpoint false, listed 0, valid true
