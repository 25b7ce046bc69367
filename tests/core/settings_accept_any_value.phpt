--TEST--
The settings are changeable at run time and no value is refused
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
foreach (['max_memory' => ['0x10', '010', '10M', 'none', '-1', ''],
          'max_time' => ['0', '2.5'],
          'max_time_percentage' => ['50'],
          'capture_max_nesting' => ['0x10', '-3', 'deep', '100000'],
          'capture_max_values' => ['99999999999'],
          'function_whitelist' => ['a,b', '']] as $key => $values) {
    foreach ($values as $value) {
        $previous = ini_set("moorlantern_debugger.$key", $value);
        printf("%s=%s: %s, now %s\n", $key, $value, $previous === false ? 'refused' : 'accepted',
            var_export(ini_get("moorlantern_debugger.$key"), true));
    }
}
?>
--EXPECT--
max_memory=0x10: accepted, now '0x10'
max_memory=010: accepted, now '010'
max_memory=10M: accepted, now '10M'
max_memory=none: accepted, now 'none'
max_memory=-1: accepted, now '-1'
max_memory=: accepted, now ''
max_time=0: accepted, now '0'
max_time=2.5: accepted, now '2.5'
max_time_percentage=50: accepted, now '50'
capture_max_nesting=0x10: accepted, now '0x10'
capture_max_nesting=-3: accepted, now '-3'
capture_max_nesting=deep: accepted, now 'deep'
capture_max_nesting=100000: accepted, now '100000'
capture_max_values=99999999999: accepted, now '99999999999'
function_whitelist=a,b: accepted, now 'a,b'
function_whitelist=: accepted, now ''
