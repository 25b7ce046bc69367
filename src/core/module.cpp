/* The module as the engine sees it: entry, lifecycle hooks, information
 * page and the version function. The subsystems add their steps to the
 * hooks here, in a fixed order. */
#include "core/php_moorlantern_debugger.h"

extern "C" {
#include "ext/standard/info.h"
}

#include "core/function_table.h"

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
	register_settings(type, module_number);
	array_keys_module_init();
	ast_module_init();
	reset_request_accounting();
	return SUCCESS;
}

static PHP_MSHUTDOWN_FUNCTION(moorlantern_debugger) noexcept
{
	ast_module_shutdown();
	unregister_settings(type, module_number);
	MLD_FREE_MODULE_GLOBALS();
	return SUCCESS;
}

static PHP_RINIT_FUNCTION(moorlantern_debugger) noexcept
{
	MLD_TSRMLS_CACHE_UPDATE();
	MLD_G(time_spent) = 0.0;
	MLD_G(request_start) = current_time();
	MLD_G(memory_used) = 0;
	MLD_G(firing) = false;
	MLD_G(time_budget_known) = false;
	ast_request_init();
	snapshots_request_init();
	logpoints_request_init();
	MLD_G(opcache_enabled) = opcache_available();
	return SUCCESS;
}

static PHP_RSHUTDOWN_FUNCTION(moorlantern_debugger) noexcept
{
	ast_request_shutdown();
	snapshots_request_shutdown();
	logpoints_request_shutdown();
	account_finished_request(MLD_G(request_start), MLD_G(time_spent));
	return SUCCESS;
}

static PHP_MINFO_FUNCTION(moorlantern_debugger) noexcept
{
	php_info_print_table_start();
	php_info_print_table_row(2, "Moorlantern Debugger support", "enabled");
	php_info_print_table_row(2, "Moorlantern Debugger module version", PHP_MOORLANTERN_DEBUGGER_VERSION);
	php_info_print_table_end();
	DISPLAY_INI_ENTRIES();
}

ZEND_FUNCTION(moorlantern_debugger_version) noexcept
{
	/* Arguments are ignored on purpose. */
	RETURN_STRING(PHP_MOORLANTERN_DEBUGGER_VERSION);
}

extern "C" {
zend_module_entry moorlantern_debugger_module_entry = {
	STANDARD_MODULE_HEADER,
	PHP_MOORLANTERN_DEBUGGER_EXTNAME,
	moorlantern_debugger_functions,
	PHP_MINIT(moorlantern_debugger),
	PHP_MSHUTDOWN(moorlantern_debugger),
	PHP_RINIT(moorlantern_debugger),
	PHP_RSHUTDOWN(moorlantern_debugger),
	PHP_MINFO(moorlantern_debugger),
	PHP_MOORLANTERN_DEBUGGER_VERSION,
	STANDARD_MODULE_PROPERTIES
};
}

#ifdef COMPILE_DL_MOORLANTERN_DEBUGGER
MLD_TSRMLS_CACHE_DEFINE()
ZEND_GET_MODULE(moorlantern_debugger)
#endif
