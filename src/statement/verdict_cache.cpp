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

/* statement => the whitelist setting it was accepted under */
static process_memo accepted_statements;

void verdict_cache_module_init()
{
	process_memo_init(&accepted_statements, max_kept_verdicts);
}

void verdict_cache_module_shutdown()
{
	process_memo_destroy(&accepted_statements);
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
	return process_memo_holds(&accepted_statements, statement, setting, std::strlen(setting));
}

void keep_accepted_statement(zend_string *statement)
{
	const char *setting = current_whitelist_setting();
	process_memo_store(&accepted_statements, statement, 0, setting, std::strlen(setting));
}
