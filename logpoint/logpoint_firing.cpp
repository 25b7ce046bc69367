/* The logpoint trigger and the messages it produces. */
#include "core/php_moorlantern_debugger.h"

ZEND_FUNCTION(moorlantern_debugger_logpoint) noexcept
{
	zend_string *id = nullptr;
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "S", &id) == FAILURE) {
		RETURN_FALSE;
	}
	/* No logpoint can be registered yet, so none fires. */
	RETURN_FALSE;
}

ZEND_FUNCTION(moorlantern_debugger_list_logpoints) noexcept
{
	/* Arguments are ignored on purpose. */
	array_init(return_value);
}
