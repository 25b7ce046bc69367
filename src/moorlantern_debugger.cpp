/* The module as the engine sees it: entry, lifecycle hooks, information
 * page and the version function. Each part adds its steps to the hooks
 * here, in a fixed order. */
#include "module_globals.h"
#include "php_moorlantern_debugger.h"

extern "C" {
#include "ext/standard/info.h"
}

#include "moorlantern_debugger_arginfo.h"

ZEND_DECLARE_MODULE_GLOBALS(moorlantern_debugger)

/* Runs once per engine thread, before that thread reads its settings. No
 * field needs a value here: max_memory is set by its setting handler and the
 * others at request start. */
static void moorlantern_debugger_globals_ctor(zend_moorlantern_debugger_globals *globals) noexcept
{
	MLD_TSRMLS_CACHE_UPDATE();
	memset(globals, 0, sizeof(*globals));
}

static PHP_MINIT_FUNCTION(moorlantern_debugger) noexcept
{
	MLD_TSRMLS_CACHE_UPDATE();
	ZEND_INIT_MODULE_GLOBALS(moorlantern_debugger, moorlantern_debugger_globals_ctor, nullptr);
	/* The settings in the order the information page lists them. */
	statement_module_init(type, module_number);
	breakpoint_module_init(type, module_number);
	snapshot_module_init(type, module_number);
	core_module_init(type, module_number);
	ast_module_init();
	return SUCCESS;
}

static PHP_MSHUTDOWN_FUNCTION(moorlantern_debugger) noexcept
{
	ast_module_shutdown();
	statement_module_shutdown();
	breakpoint_module_shutdown();
	core_module_shutdown();
	zend_unregister_ini_entries_ex(module_number, type);
	MLD_FREE_MODULE_GLOBALS();
	return SUCCESS;
}

static PHP_RINIT_FUNCTION(moorlantern_debugger) noexcept
{
	MLD_TSRMLS_CACHE_UPDATE();
	breakpoint_request_init();
	core_request_init();
	statement_request_init();
	ast_request_init();
	snapshots_request_init();
	logpoints_request_init();
	return SUCCESS;
}

/* The whitelist and the compile hook's nodes go first; the records of the
 * breakpoints, whose values may run destructors, after them. */
static PHP_RSHUTDOWN_FUNCTION(moorlantern_debugger) noexcept
{
	breakpoint_request_shutdown();
	statement_request_shutdown();
	ast_request_shutdown();
	core_request_shutdown();
	snapshots_request_shutdown();
	logpoints_request_shutdown();
	memory_limit_request_shutdown();
	account_finished_request(MLDG_CORE(request_start), MLDG_BREAKPOINT(time_spent));
	return SUCCESS;
}

static PHP_MINFO_FUNCTION(moorlantern_debugger) noexcept
{
	php_info_print_table_start();
	php_info_print_table_row(2, "Moorlantern Debugger support", "enabled");
	php_info_print_table_row(2, "Moorlantern Debugger module version", PHP_MOORLANTERN_DEBUGGER_VERSION);
	injected_breakpoints_module_info();
	php_info_print_table_end();
	DISPLAY_INI_ENTRIES();
}

ZEND_FUNCTION(moorlantern_debugger_version)
{
	/* Arguments are ignored on purpose. */
	RETURN_STRING(PHP_MOORLANTERN_DEBUGGER_VERSION);
}

/* Both kinds' breakpoints of this request, snapshots first. */
static void list_breakpoint_statuses(zval *list)
{
	HashTable *snapshots = MLDG_SNAPSHOT(snapshots_by_id);
	HashTable *logpoints = MLDG_LOGPOINT(logpoints_by_id);
	if (snapshots == nullptr || logpoints == nullptr) {
		ZVAL_EMPTY_ARRAY(list); /* after this module's request end */
		return;
	}
	array_init_size(list, zend_hash_num_elements(snapshots) + zend_hash_num_elements(logpoints));
	count_skipped_calls();
	add_breakpoint_statuses(list, snapshots, "snapshot");
	add_breakpoint_statuses(list, logpoints, "logpoint");
}

ZEND_FUNCTION(moorlantern_debugger_breakpoint_status)
{
	/* Arguments are ignored, like those of the listing functions. */
	const size_t memory_before = open_memory_limit_for_agent_call();
	list_breakpoint_statuses(return_value);
	close_memory_limit_after_agent_call(memory_before);
}

/* Ends a unit of work and begins the next: what the unit collected, and
 * its breakpoints' status, are handed over and released; each snapshot may
 * fire again and the budgets start again. Not while a breakpoint fires:
 * its record, or one it collected, may be in use. */
ZEND_FUNCTION(moorlantern_debugger_end_unit)
{
	bool keep_breakpoints = true;
	ZEND_PARSE_PARAMETERS_START(0, 1)
		Z_PARAM_OPTIONAL
		Z_PARAM_BOOL(keep_breakpoints)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
	if (MLDG_SNAPSHOT(snapshots_by_id) == nullptr || MLDG_LOGPOINT(logpoints_by_id) == nullptr) {
		php_error_docref(nullptr, E_WARNING, "A unit of work can only end while the request runs.");
		RETURN_FALSE;
	}
	if (MLDG_BREAKPOINT(firing)) {
		php_error_docref(nullptr, E_WARNING, "A unit of work cannot end while a breakpoint fires.");
		RETURN_FALSE;
	}
	const size_t memory_before = open_memory_limit_for_agent_call();
	zval entry;
	array_init_size(return_value, 3);
	list_collected_snapshots(&entry);
	add_assoc_zval_ex(return_value, ZEND_STRL("snapshots"), &entry);
	list_collected_messages(&entry);
	add_assoc_zval_ex(return_value, ZEND_STRL("messages"), &entry);
	list_breakpoint_statuses(&entry);
	add_assoc_zval_ex(return_value, ZEND_STRL("status"), &entry);
	const size_t memory_after = zend_memory_usage(0);
	const uint64_t handed_over =
		memory_held_for_unit() + (memory_after > memory_before ? memory_after - memory_before : 0);
	snapshots_end_unit(keep_breakpoints);
	logpoints_end_unit(keep_breakpoints);
	end_unit_of_work(keep_breakpoints, handed_over);
}

/* Many breakpoints in one call, each entry as the single functions take
 * them, from an array that may be the opcode cache's own: an agent
 * registers the same list in every request. */
static bool add_listed_breakpoint(zend_execute_data *execute_data, const listed_breakpoint *listed,
                                  zval *snapshot_callback, zval *logpoint_callback)
{
	zend_string *kind = listed_string(listed, array_keys.breakpoint_kind);
	if (kind == nullptr) {
		return false;
	}
	if (zend_string_equals_literal(kind, "snapshot")) {
		return add_listed_snapshot(execute_data, listed, snapshot_callback);
	}
	if (zend_string_equals_literal(kind, "logpoint")) {
		return add_listed_logpoint(execute_data, listed, logpoint_callback);
	}
	listed_breakpoint_error(listed, "\"kind\" must be \"snapshot\" or \"logpoint\".");
	return false;
}

ZEND_FUNCTION(moorlantern_debugger_add_breakpoints)
{
	HashTable *breakpoints = nullptr;
	zend_fcall_info snapshot_call = empty_fcall_info, logpoint_call = empty_fcall_info;
	zend_fcall_info_cache snapshot_cache = empty_fcall_info_cache, logpoint_cache = empty_fcall_info_cache;
	/* "h|f!f!" */
	ZEND_PARSE_PARAMETERS_START(1, 3)
		Z_PARAM_ARRAY_HT(breakpoints)
		Z_PARAM_OPTIONAL
		Z_PARAM_FUNC_OR_NULL(snapshot_call, snapshot_cache)
		Z_PARAM_FUNC_OR_NULL(logpoint_call, logpoint_cache)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
	/* kept as the callback options are, and called as they are */
	zval *snapshot_callback = ZEND_FCI_INITIALIZED(snapshot_call) ? &snapshot_call.function_name : nullptr;
	zval *logpoint_callback = ZEND_FCI_INITIALIZED(logpoint_call) ? &logpoint_call.function_name : nullptr;
	array_init(return_value);
	const size_t memory_before = open_memory_limit_for_agent_call();
	zend_ulong index;
	zend_string *name;
	zval *entry;
	ZEND_HASH_FOREACH_KEY_VAL(breakpoints, index, name, entry) {
		ZVAL_DEREF(entry);
		listed_breakpoint listed = {nullptr, index, name};
		bool registered = false;
		if (Z_TYPE_P(entry) != IS_ARRAY) {
			listed_breakpoint_error(&listed, "must be an array.");
		} else {
			listed.entry = Z_ARRVAL_P(entry);
			registered = add_listed_breakpoint(execute_data, &listed, snapshot_callback, logpoint_callback);
		}
		if (!registered) {
			zval key;
			if (name != nullptr) {
				ZVAL_STR_COPY(&key, name);
			} else {
				ZVAL_LONG(&key, static_cast<zend_long>(index));
			}
			zend_hash_next_index_insert_new(Z_ARRVAL_P(return_value), &key);
		}
		if (EG(exception) != nullptr) {
			break; /* an error handler of the caller's threw */
		}
	} ZEND_HASH_FOREACH_END();
	close_memory_limit_after_registration(memory_before);
}

/* How many trigger calls this request made so far: 0 tells an agent that
 * no breakpoint was reached, without building the status. */
ZEND_FUNCTION(moorlantern_debugger_request_hits)
{
	ZEND_PARSE_PARAMETERS_NONE();
	RETURN_LONG(MLDG_BREAKPOINT(calls_reached));
}

extern "C" {
/* clang-format off */
zend_module_entry moorlantern_debugger_module_entry = {
	STANDARD_MODULE_HEADER,
	PHP_MOORLANTERN_DEBUGGER_EXTNAME,
	ext_functions,
	PHP_MINIT(moorlantern_debugger),
	PHP_MSHUTDOWN(moorlantern_debugger),
	PHP_RINIT(moorlantern_debugger),
	PHP_RSHUTDOWN(moorlantern_debugger),
	PHP_MINFO(moorlantern_debugger),
	PHP_MOORLANTERN_DEBUGGER_VERSION,
	STANDARD_MODULE_PROPERTIES
};
/* clang-format on */
}

#ifdef COMPILE_DL_MOORLANTERN_DEBUGGER
MLD_TSRMLS_CACHE_DEFINE()
ZEND_GET_MODULE(moorlantern_debugger)
#endif
