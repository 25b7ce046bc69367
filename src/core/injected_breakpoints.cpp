/* For every file, the breakpoint ids that the code the opcode cache keeps for
 * it carries. Shared by all threads of the process and kept from module
 * start to module end, so that a later request registering the same ids need
 * not drop the file from the cache.
 *
 * A compilation first notes its placements in its request's own table; they
 * become the file's record only when the cache stores that very compilation
 * (the engine tells extensions as it copies each compiled function into the
 * cache, under the cache's lock). Two requests may compile a file at once and
 * the cache keeps only the first of them that it stores, so recording at
 * compile time could claim ids that the cached code lacks: the breakpoints
 * would then stay silent in every later request. A compilation that placed
 * nothing leaves an empty record once stored. */
#include "core/core.h"
#include "module_globals.h"
#include "php_moorlantern_debugger.h"

extern "C" {
#include "zend_extensions.h"
}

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

static void destroy_request_id_set(zval *entry)
{
	HashTable *ids = static_cast<HashTable *>(Z_PTR_P(entry));
	zend_hash_destroy(ids);
	efree(ids);
}

/* The file's record, created empty when there is none; the lock is held. */
static HashTable *record_of(zend_string *full_path)
{
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	if (ids != nullptr) {
		return ids;
	}
	ids = static_cast<HashTable *>(pemalloc(sizeof(HashTable), 1));
	zend_hash_init(ids, 16, nullptr, nullptr, 1);
	zend_string *key = persistent_copy(full_path);
	zend_hash_add_new_ptr(&injected_breakpoints, key, ids);
	zend_string_release_ex(key, 1);
	return ids;
}

/* The cache is storing a compilation of op_array's file: what this request's
 * latest compilation of the file placed becomes the file's record. Called
 * for every function of the file; the file's own code is the one without a
 * function name. The cache holds its lock, and no code holding
 * injected_breakpoints_lock calls into the cache. */
static size_t store_placements(zend_op_array *op_array, void *) noexcept
{
	if (op_array->function_name != nullptr || op_array->filename == nullptr) {
		return 0;
	}
	HashTable *placed = MLDG_CORE(placed_breakpoints) != nullptr
		? static_cast<HashTable *>(zend_hash_find_ptr(MLDG_CORE(placed_breakpoints), op_array->filename))
		: nullptr;
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = record_of(op_array->filename);
	zend_hash_clean(ids);
	if (placed != nullptr) {
		zend_string *id;
		ZEND_HASH_MAP_FOREACH_STR_KEY(placed, id) {
			zend_string *key = persistent_copy(id);
			zend_hash_add_empty_element(ids, key);
			zend_string_release_ex(key, 1);
		} ZEND_HASH_FOREACH_END();
	}
	return 0;
}

/* Registered as an engine extension for the one hook above; no other field
 * is set, so it changes nothing else in how the engine compiles or runs. */
/* clang-format off */
static zend_extension cache_store_watcher = {
	PHP_MOORLANTERN_DEBUGGER_EXTNAME, PHP_MOORLANTERN_DEBUGGER_VERSION,
	nullptr, nullptr, nullptr,
	nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	nullptr, nullptr, nullptr, store_placements,
	nullptr, nullptr, nullptr, nullptr,
	nullptr, -1,
};
/* clang-format on */

void injected_breakpoints_module_init()
{
	zend_hash_init(&injected_breakpoints, 64, nullptr, destroy_id_set, 1);
	zend_register_extension(&cache_store_watcher, nullptr);
}

void injected_breakpoints_module_shutdown()
{
	zend_hash_destroy(&injected_breakpoints);
}

void injected_breakpoints_request_init()
{
	MLDG_CORE(placed_breakpoints) = new_request_table(8, destroy_request_id_set);
}

void injected_breakpoints_request_shutdown()
{
	free_request_table(&MLDG_CORE(placed_breakpoints));
}

/* A compilation of the file begins placing: what an earlier compilation in
 * this request placed no longer counts. Most compilations place nothing, so
 * the table gets an entry only with the first placement. */
void reset_injected_breakpoints(zend_string *full_path)
{
	HashTable *placed = MLDG_CORE(placed_breakpoints);
	if (placed != nullptr) {
		zend_hash_del(placed, full_path);
	}
}

void record_injected_breakpoint(zend_string *full_path, zend_string *id)
{
	HashTable *placed = MLDG_CORE(placed_breakpoints);
	if (placed == nullptr) {
		return;
	}
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(placed, full_path));
	if (ids == nullptr) {
		ids = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
		zend_hash_init(ids, 8, nullptr, nullptr, 0);
		zend_hash_add_new_ptr(placed, full_path, ids);
	}
	zend_hash_add_empty_element(ids, id);
}

zend_result is_breakpoint_injected(zend_string *full_path, zend_string *id)
{
	mutex_hold hold(injected_breakpoints_lock);
	HashTable *ids = static_cast<HashTable *>(zend_hash_find_ptr(&injected_breakpoints, full_path));
	return ids != nullptr && zend_hash_exists(ids, id) ? SUCCESS : FAILURE;
}
