/* The per-request tables: the record comes from the request allocator and
 * lives from request start to request end. */
#include "core/core.h"

HashTable *new_request_table(uint32_t size, dtor_func_t destructor)
{
	HashTable *table = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	zend_hash_init(table, size, nullptr, destructor, 0);
	return table;
}

/* The table leaves its global slot before its entries are destroyed: an
 * entry's destructor may free an object whose __destruct calls back into the
 * extension, which must then find no table rather than a half-destroyed one. */
void free_request_table(HashTable **table)
{
	HashTable *detached = *table;
	*table = nullptr;
	if (detached != nullptr) {
		zend_hash_destroy(detached);
		efree(detached);
	}
}

/* Element destructor of tables whose entries point at request tables. */
void free_request_table_entry(zval *entry)
{
	HashTable *table = static_cast<HashTable *>(Z_PTR_P(entry));
	free_request_table(&table);
}
