/* Asking the opcode cache to drop a file whose cached code lacks a newly
 * registered breakpoint. */
#include "core/core.h"
#include "module_globals.h"

#include <cstring>

extern "C" {
#include "SAPI.h"
}

/* The setting read the way the cache reads it: "1", "On", "yes" and any
 * non-zero number are on. */
static bool setting_is_on(const char *name)
{
	bool exists = false;
	const char *value = zend_ini_string_ex(name, std::strlen(name), 0, &exists);
	if (value == nullptr) {
		return false;
	}
	zend_string *text = zend_string_init(value, std::strlen(value), 0);
	const bool on = zend_ini_parse_bool(text);
	zend_string_release(text);
	return on;
}

/* Decided once per request: the cache's PHP function is loaded and the
 * cache is on for this server API. */
bool opcache_available()
{
	const bool present = zend_hash_str_find_ptr(EG(function_table), ZEND_STRL("opcache_invalidate")) != nullptr;
	const bool cli = sapi_module.name != nullptr && std::strcmp(sapi_module.name, "cli") == 0;
	const bool on = setting_is_on(cli ? "opcache.enable_cli" : "opcache.enable");
	return present && on;
}

/* One of the cache's PHP functions on the file: true when it returned true.
 * A cache restricted by opcache.restrict_api warns the caller of the
 * registration, which then knows why its breakpoints wait for a
 * compilation. */
static bool call_cache_function(const char *name, size_t name_length, zend_string *full_path, bool force)
{
	zval function_name, result, arguments[2];
	ZVAL_STRINGL(&function_name, name, name_length);
	ZVAL_STR(&arguments[0], full_path);
	ZVAL_TRUE(&arguments[1]);
	const zend_result called =
		call_user_function(nullptr, nullptr, &function_name, &result, force ? 2 : 1, arguments);
	const bool answer = called == SUCCESS && Z_TYPE(result) == IS_TRUE;
	zval_ptr_dtor(&function_name);
	zval_ptr_dtor(&result);
	return answer;
}

/* Breakpoints (file and placement key) whose file no process has stored:
 * this process asked the cache to drop it under the stamp the shared record
 * gave the file then, and until any process stores it the stamp stays and
 * the cache has no code of it, so asking again would only cost the cache's
 * function in every request of an agent. Only then: once the file is
 * stored, a compilation may reach the cache after the record says so, and
 * a drop that missed it must be tried again (see below). */
static process_memo files_checked;
static const uint32_t max_files_checked = 8192;

void cache_invalidation_module_init()
{
	process_memo_init(&files_checked, max_files_checked);
}

void cache_invalidation_module_shutdown()
{
	process_memo_destroy(&files_checked);
}

static zend_string *checked_key(zend_string *full_path, zend_string *key)
{
	return zend_string_concat3(ZSTR_VAL(full_path), ZSTR_LEN(full_path), "\n", 1, ZSTR_VAL(key), ZSTR_LEN(key));
}

/* After a registration: the cached code of the file already has what its
 * last compilation made of this breakpoint (the trigger, or no place for
 * it), in every process of the server, or another process has dropped it
 * for the breakpoint already (see claim_cache_drop()), and the cache still
 * lacks the file. The file is dropped through the cache's own PHP function,
 * forced even when the file is unchanged on disk. Without a cache there is
 * nothing to drop, and the record is not looked at. */
void invalidate_if_not_injected(zend_string *full_path, zend_string *key)
{
	if (!MLDG_CORE(opcache_enabled)) {
		return;
	}
	std::optional<uint64_t> stamp;
	const cache_drop drop = claim_cache_drop(full_path, key, &stamp); /* a stamp only for a file never stored */
	if (drop == cache_drop::not_needed) {
		return;
	}
	zend_string *checked = stamp.has_value() ? checked_key(full_path, key) : nullptr;
	uint64_t checked_under = 0;
	if (checked != nullptr && process_memo_find(&files_checked, checked, &checked_under, nullptr)
	    && checked_under == *stamp) {
		zend_string_release(checked);
		return;
	}
	/* A drop that another process noted may have missed the compilation
	 * that the cache was storing at that moment: when the cache holds the
	 * file, it holds code without the breakpoint. */
	if (drop == cache_drop::needed
	    || call_cache_function(ZEND_STRL("opcache_is_script_cached"), full_path, false)) {
		call_cache_function(ZEND_STRL("opcache_invalidate"), full_path, true);
	}
	if (checked != nullptr) {
		process_memo_store(&files_checked, checked, *stamp, nullptr, 0);
		zend_string_release(checked);
	}
}
