/* The snapshots registered in this request. */
#include "core/php_moorlantern_debugger.h"

// Sets up the request's snapshot tables, which the shutdown function frees. Delivery puts bare
// record pointers into collected_snapshots; the zval destructor ignores such pointers, so that
// table never frees a record.
void snapshots_request_init()
{
	MLD_G(snapshots_by_id) = new_request_table(16, ZVAL_PTR_DTOR);
	MLD_G(snapshots_by_file) = new_request_table(16, ZVAL_PTR_DTOR);
	MLD_G(collected_snapshots) = new_request_table(16, ZVAL_PTR_DTOR);
}

void snapshots_request_shutdown()
{
	// The collected list goes first, before the two lookup tables.
	free_request_table(&MLD_G(collected_snapshots));
	free_request_table(&MLD_G(snapshots_by_file));
	free_request_table(&MLD_G(snapshots_by_id));
}

ZEND_FUNCTION(moorlantern_debugger_add_snapshot) noexcept
{
	zend_string *filename = nullptr;
	zend_long line = 0;
	HashTable *options = nullptr;
	// Without a third argument, options stays null.
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "Sl|h", &filename, &line, &options) == FAILURE) {
		RETURN_FALSE;
	}
	php_error_docref(nullptr, E_WARNING, "Snapshot registration is not available in this build.");
	RETURN_FALSE;
}
