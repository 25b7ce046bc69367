--TEST--
The compile hook does nothing while the opcode cache preloads files, before any request
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.preload={PWD}/preload.inc
opcache.preload_user=root
--FILE--
<?php
var_dump(preloaded_function(21));
// A breakpoint in preloaded code cannot reach it: that code is never compiled again.
var_dump(moorlantern_debugger_add_snapshot('preload.inc', 4, ['sourceRoot' => __DIR__, 'snapshotId' => 'p']));
var_dump(preloaded_function(1), moorlantern_debugger_list_snapshots());
?>
--EXPECT--
int(42)
bool(true)
int(2)
array(0) {
}
