/* The guards of a whitelisted call, asked before each call with the
 * arguments it is about to receive. This stand-in allows every call. */
#include "statement/statement.h"

zend_result check_call_guards(zend_function *function, uint32_t argc, zval *argv, zend_string **reason)
{
	*reason = nullptr;
	return SUCCESS;
}
