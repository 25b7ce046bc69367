/* This is a generated file, edit the .stub.php file instead.
 * Stub hash: 9522d65fee6169f26acf70b1c8d5cb1fe0f01537 */

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_version, 0, 0, IS_STRING, 0)
	ZEND_ARG_VARIADIC_TYPE_INFO(0, ignored, IS_MIXED, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_snapshot, 0, 0, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, snapshotId, IS_MIXED, 0)
	ZEND_ARG_VARIADIC_TYPE_INFO(0, ignored, IS_MIXED, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_add_snapshot, 0, 2, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, filename, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, line, IS_LONG, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, options, IS_ARRAY, 0, "[]")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_list_snapshots, 0, 0, IS_ARRAY, 0)
	ZEND_ARG_VARIADIC_TYPE_INFO(0, ignored, IS_MIXED, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_logpoint, 0, 0, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, logpointId, IS_MIXED, 0)
	ZEND_ARG_VARIADIC_TYPE_INFO(0, ignored, IS_MIXED, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_add_logpoint, 0, 4, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, filename, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, line, IS_LONG, 0)
	ZEND_ARG_TYPE_INFO(0, logLevel, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, format, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, options, IS_ARRAY, 0, "[]")
ZEND_END_ARG_INFO()

#define arginfo_moorlantern_debugger_list_logpoints arginfo_moorlantern_debugger_list_snapshots

#define arginfo_moorlantern_debugger_breakpoint_status arginfo_moorlantern_debugger_list_snapshots

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_add_breakpoints, 0, 1, IS_ARRAY, 0)
	ZEND_ARG_TYPE_INFO(0, breakpoints, IS_ARRAY, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, snapshotCallback, IS_CALLABLE, 1, "null")
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, logpointCallback, IS_CALLABLE, 1, "null")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_request_hits, 0, 0, IS_LONG, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_first_in_process, 0, 1, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, key, IS_STRING, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_claim_capture, 0, 4, IS_ARRAY, 0)
	ZEND_ARG_TYPE_INFO(0, path, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, prefix, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, line, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, hits, IS_LONG, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, recorded, IS_LONG, 0, "0")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_valid_statement, 0, 1, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, statement, IS_STRING, 0)
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_MASK_EX(arginfo_moorlantern_debugger_file_signature, 0, 1, MAY_BE_STRING|MAY_BE_FALSE)
	ZEND_ARG_TYPE_INFO(0, path, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(1, taken, IS_MIXED, 0, "null")
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, lookNow, _IS_BOOL, 0, "false")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_MASK_EX(arginfo_moorlantern_debugger_end_unit, 0, 0, MAY_BE_ARRAY|MAY_BE_FALSE)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, keepBreakpoints, _IS_BOOL, 0, "true")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_set_flush, 0, 1, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, callback, IS_CALLABLE, 1)
	ZEND_ARG_TYPE_INFO_WITH_DEFAULT_VALUE(0, seconds, IS_DOUBLE, 0, "2.0")
ZEND_END_ARG_INFO()

ZEND_BEGIN_ARG_WITH_RETURN_TYPE_INFO_EX(arginfo_moorlantern_debugger_append_file, 0, 2, _IS_BOOL, 0)
	ZEND_ARG_TYPE_INFO(0, path, IS_STRING, 0)
	ZEND_ARG_TYPE_INFO(0, data, IS_STRING, 0)
ZEND_END_ARG_INFO()


ZEND_FUNCTION(moorlantern_debugger_version);
/* These lines are prototypes only; this body is in snapshot_capture.cpp. The name must stay equal
   to SNAPSHOT_TRIGGER_FUNCTION, because the compile hook places calls to that name at a snapshot's
   line. */
ZEND_FUNCTION(moorlantern_debugger_snapshot);
ZEND_FUNCTION(moorlantern_debugger_add_snapshot);
/* The argument information of this function is also that of list_logpoints and breakpoint_status,
   through two defines above, so a change to its signature reaches all three. */
ZEND_FUNCTION(moorlantern_debugger_list_snapshots);
ZEND_FUNCTION(moorlantern_debugger_logpoint);
/* The four required arguments and the optional fifth must agree with the parameter parsing in
   logpoint_registry.cpp. The "[]" default is what reflection shows; when options is left out, the
   body goes on with a null pointer, not an empty array. The third parameter is logLevel to a
   caller using named arguments, although the body calls it level. */
ZEND_FUNCTION(moorlantern_debugger_add_logpoint);
ZEND_FUNCTION(moorlantern_debugger_list_logpoints);
/* Lists snapshots before logpoints, and gives an empty array once the request's tables are gone. */
ZEND_FUNCTION(moorlantern_debugger_breakpoint_status);
/* Returns the keys of the entries that were not registered, so an empty array means success. With
   entries 0, 1 and 2, where only entry 1 has an unknown "kind" and the others register, the result
   is [1]; a string key comes back as that string. The two callbacks are used for entries that name
   none of their own. */
ZEND_FUNCTION(moorlantern_debugger_add_breakpoints);
/* Reads a counter without building the status array, which makes it the cheap question to ask
   before breakpoint_status. */
ZEND_FUNCTION(moorlantern_debugger_request_hits);
ZEND_FUNCTION(moorlantern_debugger_first_in_process);
/* The line is declared as a string here, unlike the integer line of add_snapshot and add_logpoint. */
ZEND_FUNCTION(moorlantern_debugger_claim_capture);
ZEND_FUNCTION(moorlantern_debugger_valid_statement);
/* The second parameter, taken, is marked as passed by reference, so the engine hands over the
   caller's variable and not a copy of its value. The result is a string or false, and a caller has
   to tell the two apart by type. */
ZEND_FUNCTION(moorlantern_debugger_file_signature);
/* Returns an array with "snapshots", "messages" and "status", or false when the arguments do not
   parse, the tables do not exist or a breakpoint is firing. The lists are built before anything is
   released, so they are the last chance to see what the unit collected. */
ZEND_FUNCTION(moorlantern_debugger_end_unit);
/* The callback may be null but cannot be left out; only seconds has a default. */
ZEND_FUNCTION(moorlantern_debugger_set_flush);
ZEND_FUNCTION(moorlantern_debugger_append_file);


/* Pairs each PHP function with its argument information, and is handed to the engine through
   moorlantern_debugger_module_entry. A prototype above without a row here would not be callable
   from PHP. ZEND_FE_END has to stay last, because the engine walks the rows until it meets that
   empty one. Being static, the table is a separate copy in every source file that includes this
   header. Changes belong in the stub file, since regenerating overwrites this one. */
static const zend_function_entry ext_functions[] = {
	ZEND_FE(moorlantern_debugger_version, arginfo_moorlantern_debugger_version)
	ZEND_FE(moorlantern_debugger_snapshot, arginfo_moorlantern_debugger_snapshot)
	ZEND_FE(moorlantern_debugger_add_snapshot, arginfo_moorlantern_debugger_add_snapshot)
	ZEND_FE(moorlantern_debugger_list_snapshots, arginfo_moorlantern_debugger_list_snapshots)
	ZEND_FE(moorlantern_debugger_logpoint, arginfo_moorlantern_debugger_logpoint)
	ZEND_FE(moorlantern_debugger_add_logpoint, arginfo_moorlantern_debugger_add_logpoint)
	ZEND_FE(moorlantern_debugger_list_logpoints, arginfo_moorlantern_debugger_list_logpoints)
	ZEND_FE(moorlantern_debugger_breakpoint_status, arginfo_moorlantern_debugger_breakpoint_status)
	ZEND_FE(moorlantern_debugger_add_breakpoints, arginfo_moorlantern_debugger_add_breakpoints)
	ZEND_FE(moorlantern_debugger_request_hits, arginfo_moorlantern_debugger_request_hits)
	ZEND_FE(moorlantern_debugger_first_in_process, arginfo_moorlantern_debugger_first_in_process)
	ZEND_FE(moorlantern_debugger_claim_capture, arginfo_moorlantern_debugger_claim_capture)
	ZEND_FE(moorlantern_debugger_valid_statement, arginfo_moorlantern_debugger_valid_statement)
	ZEND_FE(moorlantern_debugger_file_signature, arginfo_moorlantern_debugger_file_signature)
	ZEND_FE(moorlantern_debugger_end_unit, arginfo_moorlantern_debugger_end_unit)
	ZEND_FE(moorlantern_debugger_set_flush, arginfo_moorlantern_debugger_set_flush)
	ZEND_FE(moorlantern_debugger_append_file, arginfo_moorlantern_debugger_append_file)
	ZEND_FE_END
};
