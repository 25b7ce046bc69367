/* The lifecycle steps of the core. */
#include "core/core.h"
#include "module_globals.h"

// The array keys and the request accounting set up here have no matching step in
// core_module_shutdown().
void core_module_init(int module_type, int module_number)
{
	array_keys_module_init();
	injected_breakpoints_module_init(module_type, module_number);
	reset_request_accounting();
	engine_errors_module_init();
	memory_limit_module_init();
	file_signature_module_init();
	cache_invalidation_module_init();
	things_said_module_init();
}

// Takes the steps of core_module_init() back in reverse order, the last one started ending first.
void core_module_shutdown()
{
	things_said_module_shutdown();
	cache_invalidation_module_shutdown();
	file_signature_module_shutdown();
	memory_limit_module_shutdown();
	engine_errors_module_shutdown();
	injected_breakpoints_module_shutdown();
}

void core_request_init()
{
	MLDG_CORE(request_start) = current_time();
	MLDG_CORE(containment) = nullptr;
	memory_limit_request_init();
	injected_breakpoints_request_init();
	// Stays fixed until the next request; while it is false, invalidate_if_not_injected() returns
	// before claiming a drop.
	MLDG_CORE(opcache_enabled) = opcache_available();
}

void core_request_shutdown()
{
	injected_breakpoints_request_shutdown();
}
