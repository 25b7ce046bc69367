/* Statements accepted earlier in the process. An agent registers the same
 * conditions and expressions in every request, and parsing and walking one
 * costs some thousands of instructions; looking it up here costs a hash
 * lookup. A verdict is kept only when it depended on nothing but the
 * statement, the engine's own functions and the whitelist setting, whose
 * value is kept with it: a function or class of the application may be
 * defined in one request and not in the next. Refusals are not kept, so
 * that each gives its warning. */
#include "statement/statement.h"
#include "module_globals.h"

#include <cstring>

static const uint32_t max_kept_verdicts = 4096;

/* statement => the whitelist setting it was accepted under (persistent) */
static HashTable accepted_statements;
#ifdef ZTS
static MUTEX_T accepted_statements_lock;
#endif

static void release_persistent_string(zval *value)
{
	zend_string_release_ex(Z_STR_P(value), 1);
}

void verdict_cache_module_init()
{
	zend_hash_init(&accepted_statements, 64, nullptr, release_persistent_string, 1);
#ifdef ZTS
	accepted_statements_lock = tsrm_mutex_alloc();
#endif
}

void verdict_cache_module_shutdown()
{
	zend_hash_destroy(&accepted_statements);
#ifdef ZTS
	tsrm_mutex_free(accepted_statements_lock);
#endif
}

static void lock_verdicts()
{
#ifdef ZTS
	tsrm_mutex_lock(accepted_statements_lock);
#endif
}

static void unlock_verdicts()
{
#ifdef ZTS
	tsrm_mutex_unlock(accepted_statements_lock);
#endif
}

/* The whitelist setting as it applies now: ini_set changes it. */
static const char *current_whitelist_setting()
{
	const char *value = MLDG_STATEMENT(function_whitelist_setting);
	return value != nullptr ? value : "";
}

bool is_statement_accepted_before(zend_string *statement)
{
	const char *setting = current_whitelist_setting();
	lock_verdicts();
	zval *kept = zend_hash_find(&accepted_statements, statement);
	const bool found = kept != nullptr && std::strcmp(Z_STRVAL_P(kept), setting) == 0;
	unlock_verdicts();
	return found;
}

void keep_accepted_statement(zend_string *statement)
{
	const char *setting = current_whitelist_setting();
	zend_string *key = zend_string_init(ZSTR_VAL(statement), ZSTR_LEN(statement), 1);
	zval value;
	ZVAL_STR(&value, zend_string_init(setting, std::strlen(setting), 1));
	lock_verdicts();
	if (zend_hash_num_elements(&accepted_statements) >= max_kept_verdicts) {
		zend_hash_clean(&accepted_statements); /* bounded: a process that meets many starts over */
	}
	zend_hash_update(&accepted_statements, key, &value);
	unlock_verdicts();
	zend_string_release_ex(key, 1);
}
