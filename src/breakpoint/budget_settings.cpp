/* The settings of the request's budget for breakpoints. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"

#include <cstdlib>

/* Megabytes to bytes. strtoll with base 0: "0x10" is hexadecimal, "010"
 * octal, parsing stops at the first character that does not fit ("10M" is
 * 10) and text without digits is 0. The value is taken as unsigned, so -1
 * is a budget that no request reaches; bits shifted out are lost. */
static ZEND_INI_MH(max_memory_on_modify) noexcept
{
	if (new_value == nullptr) {
		return SUCCESS;
	}
	const long long megabytes = std::strtoll(ZSTR_VAL(new_value), nullptr, 0);
	MLDG_BREAKPOINT(max_memory) = static_cast<uint64_t>(megabytes) << 20;
	return SUCCESS;
}

/* The time settings are read at every trigger call; the handlers keep their
 * current values at hand (as zend_ini_double would read them) so that the
 * gate does not look the settings up by name. */
static ZEND_INI_MH(max_time_on_modify) noexcept
{
	MLDG_BREAKPOINT(max_time) = new_value != nullptr ? zend_strtod(ZSTR_VAL(new_value), nullptr) : 0.0;
	MLDG_BREAKPOINT(max_time_seconds) = MLDG_BREAKPOINT(max_time) * 0.001;
	MLDG_BREAKPOINT(time_budget_known) = false;
	return SUCCESS;
}

static ZEND_INI_MH(max_time_percentage_on_modify) noexcept
{
	MLDG_BREAKPOINT(max_time_percentage) = new_value != nullptr ? zend_strtod(ZSTR_VAL(new_value), nullptr) : 0.0;
	MLDG_BREAKPOINT(time_budget_known) = false;
	return SUCCESS;
}

ZEND_INI_BEGIN()
	ZEND_INI_ENTRY("moorlantern_debugger.max_time", "10", ZEND_INI_ALL, max_time_on_modify)
	ZEND_INI_ENTRY("moorlantern_debugger.max_time_percentage", "1", ZEND_INI_ALL, max_time_percentage_on_modify)
	ZEND_INI_ENTRY("moorlantern_debugger.max_memory", "10", ZEND_INI_ALL, max_memory_on_modify)
ZEND_INI_END()

void breakpoint_module_init(int module_type, int module_number)
{
	zend_register_ini_entries_ex(ini_entries, module_number, module_type);
	breakpoint_paths_module_init();
}

void breakpoint_module_shutdown()
{
	breakpoint_paths_module_shutdown();
}
