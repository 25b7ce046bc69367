/* The functions a condition or watch expression may call: a built-in list
 * kept for the life of the process, and a per-request list read from the
 * moorlantern_debugger.function_whitelist setting. Names are compared as
 * exact byte strings. */
#include "statement/statement.h"
#include "module_globals.h"

#include <cstring>

extern "C" {
#include "main/php_reentrancy.h"
}

static HashTable global_function_whitelist;

/* The built-in list: functions of the engine that only compute a value from
 * their arguments and from state they leave as it was. Left out, although
 * the first published list had them: what opens a path or URL (md5_file,
 * sha1_file), asks the system about the script's file (getlastmod,
 * getmyuid, getmygid, getmyinode, get_current_user: stat calls and a user
 * database lookup), caches what it computes for the application's later
 * calls (sys_get_temp_dir), draws from the random generators (array_rand,
 * str_shuffle), moves the tokenizer (strtok), writes its arguments in place
 * (settype, array_splice, array_multisort, array_walk,
 * array_walk_recursive), or can feed its own results back without bound
 * (array_reduce); names PHP 8 no longer has or never had (money_format,
 * get_magic_quotes_gpc, md5file, ...); and empty and isset, which are
 * language constructs. What each call may be given is checked in
 * call_arguments.cpp and, before the call, in call_guards.cpp. */
/* clang-format off */
static const char *const builtin_function_names[] = {
	/* arrays */
	"array_change_key_case", "array_chunk", "array_column", "array_combine", "array_count_values",
	"array_diff_assoc", "array_diff_key", "array_diff_uassoc", "array_diff_ukey", "array_diff",
	"array_fill_keys", "array_fill", "array_filter", "array_flip", "array_intersect_assoc",
	"array_intersect_key", "array_intersect_uassoc", "array_intersect_ukey", "array_key_exists",
	"array_keys", "array_map", "array_merge_recursive", "array_merge", "array_pad", "array_product",
	"array_replace_recursive", "array_replace", "array_reverse", "array_search", "array_slice",
	"array_sum", "array_udiff_assoc", "array_udiff_uassoc", "array_udiff", "array_uintersect_assoc",
	"array_uintersect_uassoc", "array_uintersect", "array_unique", "array_values", "compact", "count",
	"current", "in_array", "key_exists", "key", "pos", "range", "sizeof",
	/* classes and objects */
	"class_exists", "get_called_class", "get_class_methods", "get_class_vars", "get_class",
	"get_declared_classes", "get_declared_interfaces", "get_declared_traits", "get_object_vars",
	"get_parent_class", "interface_exists", "is_a", "is_subclass_of", "method_exists", "property_exists",
	"trait_exists",
	/* information and configuration */
	"extension_loaded", "gc_enabled", "get_cfg_var", "get_defined_constants", "get_extension_funcs",
	"get_include_path", "get_included_files", "get_loaded_extensions", "get_required_files", "getenv",
	"getmypid", "getrusage", "ini_get_all", "ini_get", "memory_get_peak_usage", "memory_get_usage",
	"php_ini_loaded_file", "php_ini_scanned_files", "php_sapi_name", "php_uname", "phpversion",
	"version_compare", "zend_thread_id", "zend_version",
	/* function handling */
	"func_get_arg", "func_get_args", "func_num_args", "function_exists", "get_defined_functions",
	/* strings */
	"addcslashes", "addslashes", "bin2hex", "chop", "chr", "chunk_split", "convert_uudecode",
	"convert_uuencode", "count_chars", "crc32", "crypt", "explode", "get_html_translation_table",
	"hebrev", "hex2bin", "html_entity_decode", "htmlentities", "htmlspecialchars_decode",
	"htmlspecialchars", "implode", "join", "lcfirst", "levenshtein", "localeconv", "ltrim", "md5",
	"metaphone", "nl_langinfo", "nl2br", "number_format", "ord", "quoted_printable_decode",
	"quoted_printable_encode", "quotemeta", "rtrim", "sha1", "soundex", "sprintf", "str_getcsv",
	"str_pad", "str_repeat", "str_rot13", "str_split", "str_word_count", "strcasecmp", "strchr",
	"strcmp", "strcoll", "strcspn", "strip_tags", "stripcslashes", "stripos", "stripslashes", "stristr",
	"strlen", "strnatcasecmp", "strnatcmp", "strncasecmp", "strncmp", "strpbrk", "strpos", "strrchr",
	"strrev", "strripos", "strrpos", "strspn", "strstr", "strtolower", "strtoupper", "strtr",
	"substr_compare", "substr_count", "substr_replace", "substr", "trim", "ucfirst", "ucwords", "wordwrap",
	/* variable handling */
	"boolval", "doubleval", "floatval", "get_defined_vars", "get_resource_type", "get_resources",
	"gettype", "intval", "is_array", "is_bool", "is_callable", "is_double", "is_float", "is_int",
	"is_integer", "is_iterable", "is_long", "is_null", "is_numeric", "is_object", "is_resource",
	"is_scalar", "is_string", "serialize", "strval", "unserialize",
};
/* clang-format on */

static void fill_global_function_whitelist(HashTable *table)
{
	for (const char *name : builtin_function_names) {
		zend_hash_str_add_empty_element(table, name, std::strlen(name));
	}
}

/* Request data, so it comes from the request allocator. */
static void init_user_function_whitelist(HashTable *table)
{
	zend_hash_init(table, 8, nullptr, ZVAL_PTR_DTOR, 0);
}

void whitelist_module_init()
{
	zend_hash_init(&global_function_whitelist, 1024, nullptr, ZVAL_PTR_DTOR, 1);
	fill_global_function_whitelist(&global_function_whitelist);
	guard_rules_module_init();
}

void whitelist_module_shutdown()
{
	guard_rules_module_shutdown();
	zend_hash_destroy(&global_function_whitelist);
}

/* Runs of commas are one separator and no empty name is added; spaces
 * around a name are part of it. */
static void parse_function_whitelist(const char *value, size_t length)
{
	HashTable *table = MLDG_STATEMENT(user_function_whitelist);
	if (table == nullptr) {
		return;
	}
	char *copy = estrndup(value, length);
	char *state = nullptr;
	for (char *token = php_strtok_r(copy, ",", &state); token != nullptr;
	     token = php_strtok_r(nullptr, ",", &state)) {
		zend_hash_str_add_empty_element(table, token, std::strlen(token));
	}
	efree(copy);
}

void whitelist_request_init()
{
	guards_request_init();
	HashTable *table = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	init_user_function_whitelist(table);
	MLDG_STATEMENT(user_function_whitelist) = table;

	zend_bool exists = 0;
	const char *value = zend_ini_string_ex(ZEND_STRL("moorlantern_debugger.function_whitelist"), 0, &exists);
	MLDG_STATEMENT(function_whitelist_setting) = value != nullptr ? value : "";
	if (value != nullptr) {
		parse_function_whitelist(value, std::strlen(value));
	}
}

void whitelist_request_shutdown()
{
	HashTable *table = MLDG_STATEMENT(user_function_whitelist);
	if (table != nullptr) {
		zend_hash_destroy(table);
		efree(table);
		MLDG_STATEMENT(user_function_whitelist) = nullptr;
		MLDG_STATEMENT(function_whitelist_setting) = nullptr;
	}
}

zend_result is_function_whitelisted(zend_string *name)
{
	if (zend_hash_find(&global_function_whitelist, name) != nullptr) {
		return SUCCESS;
	}
	HashTable *user = MLDG_STATEMENT(user_function_whitelist);
	if (user != nullptr && zend_hash_find(user, name) != nullptr) {
		return SUCCESS;
	}
	return FAILURE;
}

/* Whether the setting, rather than the built-in list, allows the name. */
bool is_function_whitelisted_by_setting(zend_string *name)
{
	HashTable *user = MLDG_STATEMENT(user_function_whitelist);
	return user != nullptr && zend_hash_find(user, name) != nullptr;
}

/* Only run-time changes (ini_set, ini_restore) replace the list; the value
 * that applies to a request is read at request start. */
static ZEND_INI_MH(function_whitelist_on_modify) noexcept
{
	HashTable *table = MLDG_STATEMENT(user_function_whitelist);
	if (new_value == nullptr || stage != ZEND_INI_STAGE_RUNTIME || table == nullptr) {
		return SUCCESS;
	}
	zend_hash_destroy(table);
	init_user_function_whitelist(table);
	parse_function_whitelist(ZSTR_VAL(new_value), ZSTR_LEN(new_value));
	MLDG_STATEMENT(function_whitelist_setting) = ZSTR_VAL(new_value); /* the setting keeps this string */
	return SUCCESS;
}

ZEND_INI_BEGIN()
	/* No default value at all, which the entry macros cannot spell. */
	{"moorlantern_debugger.function_whitelist",
	 function_whitelist_on_modify,
	 nullptr,
	 nullptr,
	 nullptr,
	 nullptr,
	 nullptr,
	 0,
	 sizeof("moorlantern_debugger.function_whitelist") - 1,
	 ZEND_INI_ALL},
ZEND_INI_END()

void register_function_whitelist_setting(int module_type, int module_number)
{
	zend_register_ini_entries_ex(ini_entries, module_number, module_type);
}
