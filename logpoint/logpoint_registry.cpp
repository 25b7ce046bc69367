/* The logpoints registered in this request. */
#include "core/php_moorlantern_debugger.h"

// Sets up three per-request tables, which the matching shutdown frees. The compile hook looks a
// file's path up in logpoints_by_file and injects nothing while that pointer is null.
void logpoints_request_init()
{
	MLD_G(logpoints_by_id) = new_request_table(16, ZVAL_PTR_DTOR);
	MLD_G(logpoints_by_file) = new_request_table(16, ZVAL_PTR_DTOR);
	MLD_G(collected_messages) = new_request_table(16, ZVAL_PTR_DTOR);
}

void logpoints_request_shutdown()
{
	// Tables go in the reverse of the order they were created in.
	free_request_table(&MLD_G(collected_messages));
	free_request_table(&MLD_G(logpoints_by_file));
	free_request_table(&MLD_G(logpoints_by_id));
}

ZEND_FUNCTION(moorlantern_debugger_add_logpoint) noexcept
{
	zend_string *filename = nullptr;
	zend_long line = 0;
	zend_string *log_level = nullptr;
	zend_string *format = nullptr;
	HashTable *options = nullptr;
	// Only options follows the bar, so a four-argument call leaves it null.
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "SlSS|h", &filename, &line, &log_level, &format, &options) == FAILURE) {
		RETURN_FALSE;
	}
	php_error_docref(nullptr, E_WARNING, "Logpoint registration is not available in this build.");
	RETURN_FALSE;
}
