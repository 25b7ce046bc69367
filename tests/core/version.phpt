--TEST--
moorlantern_debugger_version() answers the module's version, ignoring arguments
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
var_dump(moorlantern_debugger_version());
var_dump(moorlantern_debugger_version(1, 'two', [3]));
var_dump(phpversion('moorlantern_debugger'));
?>
--EXPECT--
string(5) "0.2.0"
string(5) "0.2.0"
string(5) "0.2.0"
