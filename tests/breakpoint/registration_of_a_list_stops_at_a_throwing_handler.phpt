--TEST--
A list of breakpoints registered in one call stops at the entry whose warning an error handler turns into an exception: the entries before it stay registered, the exception reaches the caller
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
set_error_handler(function (int $level, string $message) {
    throw new ErrorException($message, 0, $level);
});
try {
    moorlantern_debugger_add_breakpoints([
        ['kind' => 'snapshot', 'file' => __FILE__, 'line' => 3, 'snapshotId' => 'first'],
        ['kind' => 'snapshot', 'file' => __FILE__, 'line' => 3, 'condition' => 'exit()'],
        ['kind' => 'snapshot', 'file' => __FILE__, 'line' => 3, 'snapshotId' => 'after'],
    ]);
} catch (ErrorException $e) {
    echo get_class($e), ': ', $e->getMessage(), "\n";
}
echo implode(', ', array_column(moorlantern_debugger_breakpoint_status(), 'id')), "\n";
?>
--EXPECT--
ErrorException: moorlantern_debugger_add_breakpoints(): Condition contains invalid operations
first
