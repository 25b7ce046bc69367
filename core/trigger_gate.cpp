/* The trigger functions that compiled code calls at a breakpoint. */
#include "core/php_moorlantern_debugger.h"

ZEND_FUNCTION(moorlantern_debugger_snapshot) noexcept
{
	zend_string *id = nullptr;
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "S", &id) == FAILURE) {
		RETURN_FALSE;
	}
	/* No snapshot can be registered yet, so none fires. */
	RETURN_FALSE;
}
