/* The four settings and the handler of the memory budget. */
#include "core/php_moorlantern_debugger.h"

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
	MLD_G(max_memory) = static_cast<uint64_t>(megabytes) << 20;
	return SUCCESS;
}

/* The time settings are read at every trigger call; the handlers keep their
 * current values at hand (as zend_ini_double would read them) so that the
 * gate does not look the settings up by name. */
static ZEND_INI_MH(max_time_on_modify) noexcept
{
	MLD_G(max_time) = new_value != nullptr ? zend_strtod(ZSTR_VAL(new_value), nullptr) : 0.0;
	MLD_G(time_budget_known) = false;
	return SUCCESS;
}

static ZEND_INI_MH(max_time_percentage_on_modify) noexcept
{
	MLD_G(max_time_percentage) = new_value != nullptr ? zend_strtod(ZSTR_VAL(new_value), nullptr) : 0.0;
	MLD_G(time_budget_known) = false;
	return SUCCESS;
}

static const zend_ini_entry_def moorlantern_debugger_ini_entries[] = {
	/* No default value at all, which the entry macros cannot spell. */
	{"moorlantern_debugger.function_whitelist", function_whitelist_on_modify, nullptr, nullptr, nullptr,
	 nullptr, nullptr, 0, sizeof("moorlantern_debugger.function_whitelist") - 1, ZEND_INI_ALL},
	ZEND_INI_ENTRY("moorlantern_debugger.max_time", "10", ZEND_INI_ALL, max_time_on_modify)
	ZEND_INI_ENTRY("moorlantern_debugger.max_time_percentage", "1", ZEND_INI_ALL, max_time_percentage_on_modify)
	ZEND_INI_ENTRY("moorlantern_debugger.max_memory", "10", ZEND_INI_ALL, max_memory_on_modify)
	ZEND_INI_END()

void register_settings(int module_type, int module_number)
{
	zend_register_ini_entries_ex(moorlantern_debugger_ini_entries, module_number, module_type);
}

void unregister_settings(int module_type, int module_number)
{
	zend_unregister_ini_entries_ex(module_number, module_type);
}
