/* For every file, the breakpoint ids that its most recent compilation placed
 * in its code (none when that compilation had no breakpoints). Shared by all
 * threads of the process and kept from module start to module end, so that a
 * later request registering the same ids need not drop the file from the
 * opcode cache. */
#include "core/php_moorlantern_debugger.h"


static HashTable injected_breakpoints;
static process_mutex injected_breakpoints_lock;

/* Every key is a copy from the process allocator: the compiled file name and
 * the ids of compiled code may be request strings, or interned strings of the
 * opcode cache that a cache restart frees. */
static zend_string *persistent_copy(zend_string *s)
{
	return zend_string_init(ZSTR_VAL(s), ZSTR_LEN(s), 1);
}

static void destroy_id_set(zval *entry)
{
	HashTable *ids = static_cast<HashTable *>(Z_PTR_P(entry));
	zend_hash_destroy(ids);
	pefree(ids, 1);
}

void injected_breakpoints_module_init()
{
	zend_hash_init(&injected_breakpoints, 64, nullptr, destroy_id_set, 1);
}

void injected_breakpoints_module_shutdown()
{
	zend_hash_destroy(&injected_breakpoints);
}

void reset_injected_breakpoints(zend_string *full_path)
{
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	if (ids != nullptr) {
		zend_hash_clean(ids);
		return;
	}
	ids = static_cast<HashTable *>(pemalloc(sizeof(HashTable), 1));
	zend_hash_init(ids, 16, nullptr, nullptr, 1);
	zend_string *key = persistent_copy(full_path);
	zend_hash_add_new_ptr(&injected_breakpoints, key, ids);
	zend_string_release_ex(key, 1);
}

/* A compilation that placed no breakpoint: if the opcode cache keeps it, the
 * file's cached code calls no trigger, so no id of an earlier compilation
 * may stand for it any more. */
void forget_injected_breakpoints(zend_string *full_path)
{
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	if (ids != nullptr) {
		zend_hash_clean(ids);
	}
}

void record_injected_breakpoint(zend_string *full_path, zend_string *id)
{
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	if (ids == nullptr || zend_hash_exists(ids, id)) {
		return;
	}
	zend_string *key = persistent_copy(id);
	zend_hash_add_empty_element(ids, key);
	zend_string_release_ex(key, 1);
}

zend_result is_breakpoint_injected(zend_string *full_path, zend_string *id)
{
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	return ids != nullptr && zend_hash_exists(ids, id) ? SUCCESS : FAILURE;
}
