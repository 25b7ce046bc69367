--TEST--
exit() in application code that a condition reaches ends the request
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=stop_here
moorlantern_debugger.max_time=100000
--ENV--
WHICH=condition
--FILE_EXTERNAL--
exit_in_debugger_code_ends_the_request.inc
--EXPECT--
application code: exit
shutdown functions run
