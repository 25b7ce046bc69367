/* The lifecycle steps of statements: the function whitelists and their
 * setting. */
#include "statement/statement.h"

void statement_module_init(int module_type, int module_number)
{
	register_function_whitelist_setting(module_type, module_number);
	whitelist_module_init();
	verdict_cache_module_init();
}

void statement_module_shutdown()
{
	verdict_cache_module_shutdown();
	whitelist_module_shutdown();
}

void statement_request_init()
{
	whitelist_request_init();
}

void statement_request_shutdown()
{
	whitelist_request_shutdown();
}
