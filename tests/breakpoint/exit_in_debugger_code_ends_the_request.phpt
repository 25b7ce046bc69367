--TEST--
exit() in an agent's callback ends the request as it would without the debugger
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.function_whitelist=stop_here
moorlantern_debugger.max_time=100000
--FILE_EXTERNAL--
exit_in_debugger_code_ends_the_request.inc
--EXPECT--
callback: exit
shutdown functions run
