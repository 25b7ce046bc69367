/* Handing captured snapshots to the agent. */
#include "core/php_moorlantern_debugger.h"

ZEND_FUNCTION(moorlantern_debugger_list_snapshots) noexcept
{
	/* Arguments are ignored on purpose. */
	array_init(return_value);
}
