/* The per-request tables: the record comes from the request allocator and
 * lives from request start to request end. */
#include "core/php_moorlantern_debugger.h"

HashTable *new_request_table(uint32_t size, dtor_func_t destructor)
{
	HashTable *table = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	zend_hash_init(table, size, nullptr, destructor, 0);
	return table;
}

void free_request_table(HashTable **table)
{
	if (*table != nullptr) {
		zend_hash_destroy(*table);
		efree(*table);
		*table = nullptr;
	}
}

/* Element destructor of tables whose entries point at request tables. */
void free_request_table_entry(zval *entry)
{
	HashTable *table = static_cast<HashTable *>(Z_PTR_P(entry));
	free_request_table(&table);
}
