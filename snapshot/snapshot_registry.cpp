/* The snapshots registered in this request. */
#include "core/php_moorlantern_debugger.h"

static HashTable *new_request_table(uint32_t size)
{
	HashTable *table = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	zend_hash_init(table, size, nullptr, ZVAL_PTR_DTOR, 0);
	return table;
}

static void free_request_table(HashTable **table)
{
	if (*table != nullptr) {
		zend_hash_destroy(*table);
		efree(*table);
		*table = nullptr;
	}
}

void snapshots_request_init()
{
	MLD_G(snapshots_by_id) = new_request_table(16);
	MLD_G(snapshots_by_file) = new_request_table(16);
	MLD_G(collected_snapshots) = new_request_table(16);
}

void snapshots_request_shutdown()
{
	free_request_table(&MLD_G(collected_snapshots));
	free_request_table(&MLD_G(snapshots_by_file));
	free_request_table(&MLD_G(snapshots_by_id));
}

ZEND_FUNCTION(moorlantern_debugger_add_snapshot) noexcept
{
	zend_string *filename = nullptr;
	zend_long line = 0;
	HashTable *options = nullptr;
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "Sl|h", &filename, &line, &options) == FAILURE) {
		RETURN_FALSE;
	}
	php_error_docref(nullptr, E_WARNING, "Snapshot registration is not available in this build.");
	RETURN_FALSE;
}
