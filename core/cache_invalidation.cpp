/* Asking the opcode cache to drop a file whose cached code lacks a newly
 * registered breakpoint. */
#include "core/php_moorlantern_debugger.h"

#include <cstring>

extern "C" {
#include "SAPI.h"
}

/* Decided once per request: the cache's PHP function is loaded and the
 * cache is on for this server API. */
bool opcache_available()
{
	const bool present = zend_hash_str_find_ptr(EG(function_table), ZEND_STRL("opcache_invalidate")) != nullptr;
	const char *setting = (sapi_module.name != nullptr && std::strcmp(sapi_module.name, "cli") == 0)
		? "opcache.enable_cli" : "opcache.enable";
	const bool on = static_cast<unsigned char>(zend_ini_long(setting, std::strlen(setting), 0)) != 0;
	return present && on;
}
