/* For every file, where the code the opcode cache keeps for it calls each
 * breakpoint's trigger, and which breakpoints it could not place. Kept from
 * module start to module end for all processes of the server (see
 * shared_placements.cpp), or for the process alone where that record is off
 * or full, so that a later request registering the same breakpoints need
 * not drop the file from the cache, in any worker.
 *
 * A compilation first notes its placements in its request's own table; they
 * become the file's record only when the cache stores that very compilation
 * (the engine tells extensions as it copies each compiled function into the
 * cache, under the cache's lock). Two requests may compile a file at once and
 * the cache keeps only the first of them that it stores, so recording at
 * compile time could claim ids that the cached code lacks: the breakpoints
 * would then stay silent in every later request. A compilation that placed
 * nothing leaves an empty record once stored. A breakpoint that the stored
 * compilation could not place is in the record too: registering it again
 * does not drop the file until the file or the breakpoint changes. */
#include "core/core.h"
#include "module_globals.h"
#include "php_moorlantern_debugger.h"

extern "C" {
#include "ext/standard/info.h"
#include "zend_extensions.h"
}

#include <cstdio>
#include <cstring>
#include <optional>

/* The size of the shared record, read once at module start. */
static size_t shared_record_size = 0;

static ZEND_INI_MH(placement_record_size_on_modify) noexcept
{
	const zend_long bytes = zend_ini_parse_quantity_warn(new_value, entry->name);
	if (bytes < 0) {
		return FAILURE;
	}
	shared_record_size = static_cast<size_t>(bytes);
	return SUCCESS;
}

ZEND_INI_BEGIN()
	ZEND_INI_ENTRY("moorlantern_debugger.placement_record_size", "2M", ZEND_INI_SYSTEM,
	               placement_record_size_on_modify)
ZEND_INI_END()

/* The process's own copies: full path => process_copy, for the files whose
 * last store the shared record could not keep, or for all of them when
 * there is no shared record. */
struct process_copy {
	uint64_t stamp;     /* the store's stamp in the shared record */
	HashTable outcomes; /* key => placement_outcome, all from the process allocator */
};
static HashTable process_copies;
static process_mutex process_copies_lock;

/* Every key is a copy from the process allocator: the compiled file name and
 * the ids of compiled code may be request strings, or interned strings of the
 * opcode cache that a cache restart frees. */
static zend_string *persistent_copy(zend_string *s)
{
	return zend_string_init(ZSTR_VAL(s), ZSTR_LEN(s), 1);
}

static void destroy_persistent_outcome(zval *entry)
{
	placement_outcome *outcome = static_cast<placement_outcome *>(Z_PTR_P(entry));
	if (outcome->function != nullptr) {
		zend_string_release_ex(outcome->function, 1);
	}
	pefree(outcome, 1);
}

static void destroy_process_copy(zval *entry)
{
	process_copy *copy = static_cast<process_copy *>(Z_PTR_P(entry));
	zend_hash_destroy(&copy->outcomes);
	pefree(copy, 1);
}

static void destroy_request_outcome(zval *entry)
{
	placement_outcome *outcome = static_cast<placement_outcome *>(Z_PTR_P(entry));
	if (outcome->function != nullptr) {
		zend_string_release(outcome->function);
	}
	efree(outcome);
}

static void destroy_request_outcomes(zval *entry)
{
	HashTable *outcomes = static_cast<HashTable *>(Z_PTR_P(entry));
	zend_hash_destroy(outcomes);
	efree(outcomes);
}

/* The file's copy in this process becomes the outcomes; the lock is held. */
static void keep_process_copy(zend_string *path, HashTable *outcomes, uint64_t stamp)
{
	process_copy *copy = static_cast<process_copy *>(zend_hash_find_ptr(&process_copies, path));
	if (copy == nullptr) {
		copy = static_cast<process_copy *>(pemalloc(sizeof(process_copy), 1));
		zend_hash_init(&copy->outcomes, 8, nullptr, destroy_persistent_outcome, 1);
		zend_string *key = persistent_copy(path);
		zend_hash_add_new_ptr(&process_copies, key, copy);
		zend_string_release_ex(key, 1);
	}
	zend_hash_clean(&copy->outcomes);
	copy->stamp = stamp;
	if (outcomes == nullptr) {
		return;
	}
	zend_string *key;
	void *entry;
	ZEND_HASH_MAP_FOREACH_STR_KEY_PTR(outcomes, key, entry) {
		const placement_outcome *outcome = static_cast<placement_outcome *>(entry);
		placement_outcome *kept = static_cast<placement_outcome *>(pemalloc(sizeof(placement_outcome), 1));
		*kept = *outcome;
		kept->function = outcome->function != nullptr ? persistent_copy(outcome->function) : nullptr;
		zend_string *kept_key = persistent_copy(key);
		zend_hash_update_ptr(&copy->outcomes, kept_key, kept);
		zend_string_release_ex(kept_key, 1);
	} ZEND_HASH_FOREACH_END();
}

/* The cache is storing a compilation of op_array's file: what this request's
 * latest compilation of the file did becomes the file's record. Called
 * for every function of the file; the file's own code is the one without a
 * function name. The cache holds its lock, and no code holding either lock
 * here calls into the cache. */
static size_t store_placements(zend_op_array *op_array, void *) noexcept
{
	if (op_array->function_name != nullptr || op_array->filename == nullptr) {
		return 0;
	}
	HashTable *outcomes = MLDG_CORE(placed_breakpoints) != nullptr
		? static_cast<HashTable *>(zend_hash_find_ptr(MLDG_CORE(placed_breakpoints), op_array->filename))
		: nullptr;
	uint64_t stamp = 0;
	if (shared_placements_available() && store_shared_placements(op_array->filename, outcomes, &stamp)) {
		return 0;
	}
	mutex_hold hold(process_copies_lock);
	keep_process_copy(op_array->filename, outcomes, stamp);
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

void injected_breakpoints_module_init(int module_type, int module_number)
{
	zend_register_ini_entries_ex(ini_entries, module_number, module_type);
	zend_hash_init(&process_copies, 64, nullptr, destroy_process_copy, 1);
	shared_placements_module_init(shared_record_size);
	zend_register_extension(&cache_store_watcher, nullptr);
}

void injected_breakpoints_module_shutdown()
{
	shared_placements_module_shutdown();
	zend_hash_destroy(&process_copies);
}

void injected_breakpoints_module_info()
{
	shared_placements_figures figures;
	describe_shared_placements(&figures);
	char text[160];
	if (figures.size == 0) {
		php_info_print_table_row(2, "Breakpoint placements", "kept per process");
		return;
	}
	std::snprintf(text, sizeof(text),
	              "shared, %zu bytes: %u of %u files, %u of %u entries, %u stores kept per process", figures.size,
	              figures.files, figures.file_slots, figures.entries_in_use, figures.entry_count,
	              figures.stores_not_kept);
	php_info_print_table_row(2, "Breakpoint placements", text);
}

void injected_breakpoints_request_init()
{
	MLDG_CORE(placed_breakpoints) = new_request_table(8, destroy_request_outcomes);
}

void injected_breakpoints_request_shutdown()
{
	free_request_table(&MLDG_CORE(placed_breakpoints));
}

/* Made at every registration and placement: written by hand, as the C
 * library's formatting costs more than the rest of a registration. */
zend_string *placement_key(char kind, zend_long line, zend_string *id)
{
	char digits[16];
	char *start = digits + sizeof(digits);
	uint32_t rest = static_cast<uint32_t>(line);
	do {
		*--start = static_cast<char>('0' + rest % 10);
		rest /= 10;
	} while (rest != 0);
	const size_t digit_count = static_cast<size_t>(digits + sizeof(digits) - start);
	zend_string *key = zend_string_alloc(digit_count + 3 + ZSTR_LEN(id), 0);
	char *out = ZSTR_VAL(key);
	*out++ = kind;
	*out++ = ':';
	std::memcpy(out, start, digit_count);
	out += digit_count;
	*out++ = ':';
	std::memcpy(out, ZSTR_VAL(id), ZSTR_LEN(id));
	out[ZSTR_LEN(id)] = '\0';
	return key;
}

/* A compilation of the file begins placing: what an earlier compilation in
 * this request did no longer counts. A file with breakpoints registered
 * gets an entry even when nothing can be placed in it, so that the status
 * knows this request compiled it; the others (most compilations) none. */
void reset_injected_breakpoints(zend_string *full_path, bool has_breakpoints)
{
	HashTable *placed = MLDG_CORE(placed_breakpoints);
	if (placed == nullptr) {
		return;
	}
	if (!has_breakpoints) {
		zend_hash_del(placed, full_path);
		return;
	}
	HashTable *outcomes = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	zend_hash_init(outcomes, 8, nullptr, destroy_request_outcome, 0);
	zend_hash_update_ptr(placed, full_path, outcomes);
}

void record_placement_outcome(zend_string *full_path, zend_string *key, uint32_t placed_line, bool declares_ticks,
                              zend_string *function)
{
	HashTable *placed = MLDG_CORE(placed_breakpoints);
	HashTable *outcomes =
		placed != nullptr ? static_cast<HashTable *>(zend_hash_find_ptr(placed, full_path)) : nullptr;
	if (outcomes == nullptr) {
		if (function != nullptr) {
			zend_string_release(function);
		}
		return;
	}
	placement_outcome *outcome = static_cast<placement_outcome *>(emalloc(sizeof(placement_outcome)));
	outcome->placed_line = placed_line;
	outcome->declares_ticks = declares_ticks;
	outcome->awaiting_compilation = false;
	outcome->function = function;
	zend_hash_update_ptr(outcomes, key, outcome);
}

bool find_compiled_placement(zend_string *full_path, zend_string *key, bool *compiled, placement_outcome *into)
{
	HashTable *placed = MLDG_CORE(placed_breakpoints);
	HashTable *outcomes =
		placed != nullptr ? static_cast<HashTable *>(zend_hash_find_ptr(placed, full_path)) : nullptr;
	*compiled = outcomes != nullptr;
	placement_outcome *outcome =
		outcomes != nullptr ? static_cast<placement_outcome *>(zend_hash_find_ptr(outcomes, key)) : nullptr;
	if (outcome == nullptr) {
		return false;
	}
	*into = *outcome;
	into->function = outcome->function != nullptr ? zend_string_copy(outcome->function) : nullptr;
	return true;
}

/* The process's own copy of the file's record, valid under the stamp when
 * it matters. */
static cached_placement find_process_copy(zend_string *full_path, zend_string *key, bool stamp_matters, uint64_t stamp,
                                          placement_outcome *into)
{
	mutex_hold hold(process_copies_lock);
	process_copy *copy = static_cast<process_copy *>(zend_hash_find_ptr(&process_copies, full_path));
	if (copy == nullptr || (stamp_matters && copy->stamp != stamp)) {
		return cached_placement::unknown_file;
	}
	placement_outcome *outcome = static_cast<placement_outcome *>(zend_hash_find_ptr(&copy->outcomes, key));
	if (outcome == nullptr) {
		return cached_placement::not_in_file;
	}
	*into = *outcome;
	into->function = outcome->function != nullptr
		? zend_string_init(ZSTR_VAL(outcome->function), ZSTR_LEN(outcome->function), 0)
		: nullptr;
	return cached_placement::found;
}

/* *unstored_stamp: see claim_cache_drop(). */
static cached_placement find_placement_in_record(zend_string *full_path, zend_string *key, placement_outcome *into,
                                                 bool mark, std::optional<uint64_t> *unstored_stamp)
{
	uint64_t stamp = 0;
	bool stamp_matters = false;
	if (shared_placements_available()) {
		const shared_lookup answer = mark ? find_or_mark_shared_drop(full_path, key, into, &stamp)
						  : find_shared_placement(full_path, key, into, &stamp);
		if (answer == shared_lookup::never_stored) {
			*unstored_stamp = stamp;
		}
		if (answer == shared_lookup::found) {
			return cached_placement::found;
		}
		if (answer == shared_lookup::not_found) {
			return cached_placement::not_in_file;
		}
		stamp_matters = true;
	}
	return find_process_copy(full_path, key, stamp_matters, stamp, into);
}

cached_placement find_cached_placement(zend_string *full_path, zend_string *key, placement_outcome *into)
{
	std::optional<uint64_t> ignored;
	return find_placement_in_record(full_path, key, into, false, &ignored);
}

cache_drop claim_cache_drop(zend_string *full_path, zend_string *key, std::optional<uint64_t> *unstored_stamp)
{
	placement_outcome outcome;
	*unstored_stamp = std::nullopt;
	if (find_placement_in_record(full_path, key, &outcome, true, unstored_stamp) != cached_placement::found) {
		return cache_drop::needed;
	}
	if (outcome.function != nullptr) {
		zend_string_release(outcome.function);
	}
	return outcome.awaiting_compilation ? cache_drop::noted_elsewhere : cache_drop::not_needed;
}
