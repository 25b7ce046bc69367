/* The core: what every other part builds on. The engine's headers, the
 * request tables and the keys of the arrays handed to the agent, the
 * process-wide request figures, and the opcode cache (which ids each file's
 * cached code carries, and dropping a file that lacks one). */
#ifndef MOORLANTERN_DEBUGGER_CORE_H
#define MOORLANTERN_DEBUGGER_CORE_H

#include "core/engine_compat.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <sys/time.h>

struct error_containment;

struct mld_core_globals {
	double request_start;           /* wall-clock seconds at request start */
	error_containment *containment; /* the innermost containment of errors, or null */
	size_t memory_limit_allowance;  /* what breakpoints hold, in whole chunks */
	size_t memory_limit_raise;      /* added to the engine's memory limit now */
	size_t engine_memory_limit;     /* memory_limit plus the raise; 0 when there is no limit */
	size_t memory_watch_level;      /* below this much memory in use, the limit is far: see MEMORY_WATCH_DISTANCE */
	bool opcache_enabled;           /* opcode-cache invalidation available this request */
	HashTable *placed_breakpoints;  /* full path => key => outcome of this request's latest compilation */
};
#define MLDG_CORE(v) MLD_G(core.v)

void core_module_init(int module_type, int module_number);
void core_module_shutdown();
void core_request_init();
void core_request_shutdown();

/* The keys of the arrays handed to the agent (interned, hashed) */
struct array_key_strings {
	zend_string *id, *stackframes, *evaluated_expressions, *function, *filename, *line, *locals, *name, *value,
		*message, *timestamp, *level, *expression_errors;
	/* the keys of the options arrays of the registration functions */
	zend_string *snapshot_id, *condition, *expressions, *source_root, *callback, *max_depth;
	/* the keys of an entry of a list of breakpoints registered at once */
	zend_string *breakpoint_kind, *file, *format;
	/* the keys of the descriptions in captured values, and the kinds they
	 * name under "@kind" */
	zend_string *kind, *cut, *count, *items, *class_name, *properties, *length, *type, *to, *closed;
	zend_string *kind_string, *kind_array, *kind_object, *kind_ref, *kind_resource;
	zend_string *kind_unread, *reason, *lazy, *instance, *get_hook, *ghost, *proxy;
};
extern array_key_strings array_keys;
void array_keys_module_init();
void add_new_entry(zval *array, zend_string *key, zval *value);
void add_new_string(zval *array, zend_string *key, zend_string *value);
void add_new_long(zval *array, zend_string *key, zend_long value);
void add_new_double(zval *array, zend_string *key, double value);

/* Arrays filled in one go, without lookups: a keyed array of up to `size`
 * entries under keys of array_keys, each added once; a list of `size`
 * entries filled with ZEND_HASH_FILL_PACKED. */
inline HashTable *new_keyed_array(zval *array, uint32_t size)
{
	array_init_size(array, size);
	zend_hash_real_init_mixed(Z_ARRVAL_P(array));
	return Z_ARRVAL_P(array);
}

inline zval *append_new_entry(HashTable *array, zend_string *key, zval *value)
{
	ZEND_ASSERT(ZSTR_IS_INTERNED(key) && array->nNumUsed < array->nTableSize);
	return _zend_hash_append_ex(array, key, value, 1);
}

inline HashTable *new_list(zval *array, uint32_t size)
{
	array_init_size(array, size);
	zend_hash_real_init_packed(Z_ARRVAL_P(array));
	return Z_ARRVAL_P(array);
}

/* Per-request tables */
HashTable *new_request_table(uint32_t size, dtor_func_t destructor);
void free_request_table(HashTable **table);
void free_request_table_entry(zval *entry);

/* Wall-clock seconds with microseconds; inline, as the trigger gate reads
 * it twice per call. */
inline double current_time()
{
	struct timeval now;
	gettimeofday(&now, nullptr);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

/* Answers kept for the process between requests (process_memo.cpp). */
struct process_memo {
	HashTable table;
	process_mutex lock;
	uint32_t max_entries;
};
void process_memo_init(process_memo *memo, uint32_t max_entries);
void process_memo_destroy(process_memo *memo);
bool process_memo_find(process_memo *memo, zend_string *key, uint64_t *number, zend_string **text);
bool process_memo_holds(process_memo *memo, zend_string *key, const char *text, size_t length);
void process_memo_store(process_memo *memo, zend_string *key, uint64_t number, const char *text, size_t length);
void things_said_module_init();
void things_said_module_shutdown();
void cache_invalidation_module_init();
void cache_invalidation_module_shutdown();
/* Files' signatures kept for the process (file_signature.cpp). */
void file_signature_module_init();
void file_signature_module_shutdown();

/* Files reached with plain system calls (plain_files.cpp). */
enum class plain_lock { taken, busy, failed };
plain_lock lock_plain_file(int descriptor, long wait_nanoseconds);
bool append_to_plain_file(int descriptor, const char *bytes, size_t length);

/* Request accounting: the process-wide sum of request durations (less the
 * time spent in breakpoints) and the number of finished requests. */
void reset_request_accounting();
void account_finished_request(double request_start, double time_spent);

/* The figures are updated under a mutex at request end and read by the
 * trigger gate at every call without it: a reader takes both between two
 * equal, even versions, which gives a total and a count of the same update,
 * as the lock would. Inline, for the gate. */
namespace request_stats {
extern std::atomic<uint64_t> version;
extern std::atomic<double> time_total;
extern std::atomic<uint64_t> count;
extern std::atomic<bool> time_negative; /* the total is below zero (a wall clock set back) */
}

inline void read_request_stats(double *total, uint64_t *count)
{
	uint64_t before, after;
	do {
		before = request_stats::version.load(std::memory_order_acquire);
		*total = request_stats::time_total.load(std::memory_order_relaxed);
		*count = request_stats::count.load(std::memory_order_relaxed);
		std::atomic_thread_fence(std::memory_order_acquire);
		after = request_stats::version.load(std::memory_order_relaxed);
	} while (before != after || (before & 1) != 0);
}

/* Changes with every update of the figures. */
inline uint64_t request_stats_version()
{
	return request_stats::version.load(std::memory_order_acquire);
}

inline bool request_time_is_negative()
{
	return request_stats::time_negative.load(std::memory_order_relaxed);
}

/* Errors raised while the debugger parses, compiles or evaluates: below a
 * fatal one they are kept from the application, the first as "Kind:
 * message" for the agent. A containment ends on every path, also after the
 * engine's bailout (callers catch it, end the containment and go on with
 * the bailout). */
struct error_containment {
	error_containment *outer;
	zval held_error_handler;    /* the application's, set aside */
	zend_string *first_message; /* own reference, or null */
};
void engine_errors_module_init();
void engine_errors_module_shutdown();
void contain_errors(error_containment *containment);
void end_error_containment(error_containment *containment); /* first_message stays the caller's */
void discard_contained_errors(error_containment *containment);
zend_string *describe_exception(zend_object *exception);

/* memory_limit: raised by what breakpoints hold, and by the rest of the
 * memory budget while one fires. */
void memory_limit_module_init();
void memory_limit_module_shutdown();
void memory_limit_request_init();
void memory_limit_request_shutdown();
void open_memory_limit_for_firing(size_t headroom);
/* How far from the engine's limit a breakpoint may fire without looking
 * closer: the most a firing is given (16 MB), the margin within which
 * nothing fires (2 MB) and a chunk of the engine's allocator for the free
 * space of its chunks. */
static const size_t FIRING_HEADROOM_CAP = 16 * 1024 * 1024;
static const size_t MEMORY_LIMIT_MARGIN = 2 * 1024 * 1024;
static const size_t MEMORY_WATCH_DISTANCE = FIRING_HEADROOM_CAP + MEMORY_LIMIT_MARGIN + 2 * 1024 * 1024;
size_t close_memory_limit_after_firing(size_t held_by_breakpoints); /* next held amount that changes it */
zend_string *correct_memory_limit_message(int type, zend_string *message);

/* What a compilation did with one breakpoint of its file, under the
 * breakpoint's placement key (see placement_key()). */
struct placement_outcome {
	uint32_t placed_line;      /* the line of the statement the trigger runs before; 0: not placed */
	bool declares_ticks;       /* not placed: the file declares ticks */
	bool awaiting_compilation; /* not placed: a process dropped the file for it, and none has compiled it since */
	zend_string *function;     /* the code it runs in ("Class::method"...); null: the file's own code */
};

/* "kind:line:id": a breakpoint's trigger in compiled code depends on all
 * three (a snapshot and a logpoint may share an id; a moved breakpoint
 * needs its file compiled again). Lines by their low 32 bits. */
zend_string *placement_key(char kind, zend_long line, zend_string *id);

/* The record shared by the processes of a server (see
 * shared_placements.cpp): false when it is not set up (size 0, no shared
 * memory). */
enum class shared_lookup { found, not_found, elsewhere, never_stored /* no store of the file in the record */ };
bool shared_placements_module_init(size_t bytes);
void shared_placements_module_shutdown();
bool shared_placements_available();
bool store_shared_placements(zend_string *path, HashTable *outcomes, uint64_t *stamp);
shared_lookup find_shared_placement(zend_string *path, zend_string *key, placement_outcome *into, uint64_t *stamp);
shared_lookup find_or_mark_shared_drop(zend_string *path, zend_string *key, placement_outcome *into, uint64_t *stamp);
struct shared_placements_figures {
	size_t size;
	uint32_t files, file_slots, entries_in_use, entry_count, stores_not_kept, clearings;
};
void describe_shared_placements(shared_placements_figures *figures);

/* Where each breakpoint's trigger is in each file's cached code, for every
 * process of the server (or the process alone); a compilation's outcomes
 * count once the cache stores it. */
void injected_breakpoints_module_init(int module_type, int module_number);
void injected_breakpoints_module_shutdown();
void injected_breakpoints_request_init();
void injected_breakpoints_request_shutdown();
void injected_breakpoints_module_info();
void reset_injected_breakpoints(zend_string *full_path, bool has_breakpoints);
void record_placement_outcome(zend_string *full_path, zend_string *key, uint32_t placed_line, bool declares_ticks,
                              zend_string *function);
/* The outcome of this request's latest compilation of the file, if it
 * compiled the file with breakpoints registered: *compiled tells. */
bool find_compiled_placement(zend_string *full_path, zend_string *key, bool *compiled, placement_outcome *into);
/* What the cached code of the file did with the breakpoint (found: the
 * outcome's function is a new string or null), or that the record has the
 * file but not the breakpoint, or not the file. */
enum class cached_placement { unknown_file, not_in_file, found };
cached_placement find_cached_placement(zend_string *full_path, zend_string *key, placement_outcome *into);
/* Whether a registration must drop the file: its cached code has nothing of
 * the breakpoint (needed: this call notes the drop for the other
 * processes), or another process noted a drop for it since the file was
 * last stored, or the cached code has it. */
enum class cache_drop { needed, noted_elsewhere, not_needed };
/* *unstored_stamp: when the shared record has no store of the file at all,
 * a stamp that any store of it in any process changes (by then it is
 * stored, or the record is full); none otherwise, and without the shared
 * record. */
cache_drop claim_cache_drop(zend_string *full_path, zend_string *key, std::optional<uint64_t> *unstored_stamp);

/* Code-cache invalidation */
bool opcache_available();
void invalidate_if_not_injected(zend_string *full_path, zend_string *key);

#endif
