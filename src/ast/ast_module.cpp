/* The lifecycle steps of statement validation and code injection. */
#include "core/php_moorlantern_debugger.h"

// Runs each lifecycle step for the injection hook, the whitelist and the injected breakpoints in
// turn. Shutdown repeats the start-up order instead of reversing it.
void ast_module_init()
{
	injection_hook_module_init();
	whitelist_module_init();
	injected_breakpoints_module_init();
}

void ast_module_shutdown()
{
	injection_hook_module_shutdown();
	whitelist_module_shutdown();
	injected_breakpoints_module_shutdown();
}

void ast_request_init()
{
	// Per request the whitelist precedes the hook, unlike at module start.
	whitelist_request_init();
	injection_hook_request_init();
	injected_breakpoints_request_init();
}

void ast_request_shutdown()
{
	whitelist_request_shutdown();
	injection_hook_request_shutdown();
	injected_breakpoints_request_shutdown();
}
