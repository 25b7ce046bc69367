--TEST--
The information page shows support, version and the settings
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=25
--FILE--
<?php
ini_set('moorlantern_debugger.max_memory', '64');
(new ReflectionExtension('moorlantern_debugger'))->info();
?>
--EXPECT--
moorlantern_debugger

Moorlantern Debugger support => enabled
Moorlantern Debugger module version => 0.2.0
Breakpoint placements => shared, 2097152 bytes: 0 of 6144 files, 0 of 4096 entries, 0 stores kept per process

Directive => Local Value => Master Value
moorlantern_debugger.function_whitelist => no value => no value
moorlantern_debugger.max_time => 25 => 25
moorlantern_debugger.max_time_percentage => 1 => 1
moorlantern_debugger.max_memory => 64 => 10
moorlantern_debugger.capture_max_nesting => 4 => 4
moorlantern_debugger.capture_max_items => 64 => 64
moorlantern_debugger.capture_max_string_bytes => 1024 => 1024
moorlantern_debugger.capture_max_values => 4096 => 4096
moorlantern_debugger.placement_record_size => 2M => 2M
