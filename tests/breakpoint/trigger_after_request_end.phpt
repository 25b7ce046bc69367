--TEST--
Code that runs after the extension's request end (a session handler flushed by the session module) meets no breakpoint and no crash
--EXTENSIONS--
session
moorlantern_debugger
--FILE--
<?php
class Handler implements SessionHandlerInterface
{
    public function open($path, $name): bool { return true; }
    public function close(): bool { return true; }
    public function read($id): string|false { return ''; }
    public function write($id, $data): bool
    {
        // what the compile hook would have placed, and an agent's calls
        $fired = moorlantern_debugger_logpoint('write');
        $registered = @moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'late']);
        $listed = count(moorlantern_debugger_list_snapshots()) + count(moorlantern_debugger_list_logpoints());
        echo 'write: fired ', var_export($fired, true), ', registered ', var_export($registered, true), ", listed $listed\n";
        return true;
    }
    public function destroy($id): bool { return true; }
    public function gc($max): int|false { return 0; }
}
moorlantern_debugger_add_logpoint(__FILE__, 1, 'INFO', 'write', ['snapshotId' => 'write']);
session_set_save_handler(new Handler, false);
session_start();
$_SESSION['x'] = 1;
echo "script done\n";
?>
--EXPECT--
script done
write: fired false, registered false, listed 0
