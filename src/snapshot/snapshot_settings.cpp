/* The capture settings: how much of the application's values a snapshot
 * copies (see snapshot_values.cpp). */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "snapshot/snapshot.h"

#include <cstddef>
#include <cstdlib>

/* Each level of nesting is a level of recursion on the C stack: deeper
 * settings are taken as this. */
static const long long deepest_nesting = 128;
static const long long largest_limit = 0x7fffffff;

/* As max_memory reads its value: strtoll with base 0, no value refused;
 * below 0 is 0, above the bound is the bound. */
static uint32_t read_limit(zend_string *value, long long bound)
{
	const long long limit = value != nullptr ? std::strtoll(ZSTR_VAL(value), nullptr, 0) : 0;
	return static_cast<uint32_t>(limit < 0 ? 0 : (limit > bound ? bound : limit));
}

/* mh_arg1 is the offset of the limit in capture_limits, mh_arg2 its bound. */
static ZEND_INI_MH(capture_limit_on_modify) noexcept
{
	char *limits = reinterpret_cast<char *>(&MLDG_SNAPSHOT(limits));
	uint32_t *limit = reinterpret_cast<uint32_t *>(limits + reinterpret_cast<uintptr_t>(mh_arg1));
	*limit = read_limit(new_value, static_cast<long long>(reinterpret_cast<uintptr_t>(mh_arg2)));
	return SUCCESS;
}

#define CAPTURE_LIMIT(name, default_value, field, bound)                                                               \
	ZEND_INI_ENTRY2("moorlantern_debugger." name, default_value, ZEND_INI_ALL, capture_limit_on_modify,            \
	                reinterpret_cast<void *>(offsetof(capture_limits, field)),                                     \
	                reinterpret_cast<void *>(static_cast<uintptr_t>(bound)))

ZEND_INI_BEGIN()
	CAPTURE_LIMIT("capture_max_nesting", "4", max_nesting, deepest_nesting)
	CAPTURE_LIMIT("capture_max_items", "64", max_items, largest_limit)
	CAPTURE_LIMIT("capture_max_string_bytes", "1024", max_string_bytes, largest_limit)
	CAPTURE_LIMIT("capture_max_values", "4096", max_values, largest_limit)
ZEND_INI_END()

void snapshot_module_init(int module_type, int module_number)
{
	zend_register_ini_entries_ex(ini_entries, module_number, module_type);
}
