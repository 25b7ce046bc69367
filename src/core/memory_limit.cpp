/* The request's memory_limit and what breakpoints hold. Messages and
 * snapshots live in the request's memory until it ends, so the engine's
 * limit is raised by what they hold (in whole chunks, the unit in which the
 * engine counts memory against the limit): the application's own
 * allocations meet the same limit as without the debugger, and a request
 * that would run out of memory runs out at the same place, with the same
 * message. During a firing the limit is raised by the rest of the memory
 * budget as well, so that a firing cannot exhaust the request. */
#include "core/core.h"
#include "module_globals.h"

extern "C" {
#include "zend_alloc_sizes.h"
}

#include <cstdio>
#include <cstdlib>
#include <cstring>

static decltype(zend_ini_entry::on_modify) engine_memory_limit_on_modify;

/* The application's limit, or 0 when it has none. */
static size_t application_memory_limit()
{
	const zend_long limit = PG(memory_limit);
	return limit > 0 ? static_cast<size_t>(limit) : 0;
}

static size_t add_capped(size_t a, size_t b)
{
	return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

/* The engine lowers a limit that its cached chunks exceed by freeing them,
 * and only sets it on the next call. */
static void set_engine_memory_limit(size_t limit)
{
	if (zend_set_memory_limit(limit) == SUCCESS) {
		zend_set_memory_limit(limit);
		return;
	}
	/* More is in use than the limit allows (a firing took it there): the
	 * request may use no more. */
	zend_set_memory_limit(zend_memory_usage(true));
}

/* The limit the engine applies, as the trigger gate reads it: 0 for none. */
static void note_engine_memory_limit()
{
	const size_t limit = application_memory_limit();
	const size_t engine_limit = limit == 0 ? 0 : add_capped(limit, MLDG_CORE(memory_limit_raise));
	MLDG_CORE(engine_memory_limit) = engine_limit;
	MLDG_CORE(memory_watch_level) = engine_limit == 0 ? SIZE_MAX
		: engine_limit > MEMORY_WATCH_DISTANCE    ? engine_limit - MEMORY_WATCH_DISTANCE
							  : 0;
}

static void apply_memory_limit_raise(size_t raise)
{
	const size_t limit = application_memory_limit();
	const size_t before = MLDG_CORE(memory_limit_raise);
	MLDG_CORE(memory_limit_raise) = raise;
	note_engine_memory_limit();
	if (limit == 0 || raise == before) {
		return;
	}
	set_engine_memory_limit(add_capped(limit, raise));
}

void open_memory_limit_for_firing(size_t headroom)
{
	apply_memory_limit_raise(add_capped(MLDG_CORE(memory_limit_allowance), headroom));
}

/* Whole megabytes, so that the engine's limit changes once per megabyte
 * held, not at every firing. */
static const size_t allowance_step = 1024 * 1024;

size_t close_memory_limit_after_firing(size_t held_by_breakpoints)
{
	/* What breakpoints hold is spread over the engine's chunks among the
	 * application's data: one chunk more keeps a large block of the
	 * application from failing for want of a contiguous run. */
	size_t allowance = 0;
	if (held_by_breakpoints != 0) {
		const size_t steps = held_by_breakpoints / allowance_step + 1;
		allowance = steps > (SIZE_MAX - ZEND_MM_CHUNK_SIZE) / allowance_step
			? SIZE_MAX
			: steps * allowance_step + ZEND_MM_CHUNK_SIZE;
	}
	MLDG_CORE(memory_limit_allowance) = allowance;
	apply_memory_limit_raise(allowance);
	/* the allowance changes again once this much is held */
	return held_by_breakpoints / allowance_step * allowance_step + allowance_step;
}

/* "Allowed memory size of N bytes exhausted ..." names the engine's limit,
 * raised by what breakpoints hold: the application is told its own. */
zend_string *correct_memory_limit_message(int type, zend_string *message)
{
	static const char prefix[] = "Allowed memory size of ";
	const size_t raise = MLDG_CORE(memory_limit_raise);
	if (raise == 0 || !(type & E_ERROR) || ZSTR_LEN(message) < sizeof(prefix) - 1
	    || std::memcmp(ZSTR_VAL(message), prefix, sizeof(prefix) - 1) != 0) {
		return nullptr;
	}
	const char *digits = ZSTR_VAL(message) + sizeof(prefix) - 1;
	char *rest = nullptr;
	const unsigned long long named = std::strtoull(digits, &rest, 10);
	const size_t limit = application_memory_limit();
	if (rest == digits || limit == 0 || named != add_capped(limit, raise)) {
		return nullptr;
	}
	return zend_strpprintf(0, "%s%zu%s", prefix, limit, rest);
}

/* An application that sets memory_limit gets the limit it sets, raised by
 * what breakpoints hold, as at every firing. */
static ZEND_INI_MH(memory_limit_on_modify) noexcept
{
	const int changed = engine_memory_limit_on_modify(entry, new_value, mh_arg1, mh_arg2, mh_arg3, stage);
	const size_t limit = application_memory_limit();
	if (changed == SUCCESS && stage == ZEND_INI_STAGE_RUNTIME && limit != 0 && MLDG_CORE(memory_limit_raise) != 0) {
		set_engine_memory_limit(add_capped(limit, MLDG_CORE(memory_limit_raise)));
	}
	if (changed == SUCCESS) {
		note_engine_memory_limit();
	}
	return changed;
}

static zend_ini_entry *memory_limit_entry()
{
	return static_cast<zend_ini_entry *>(
		zend_hash_str_find_ptr(EG(ini_directives), "memory_limit", sizeof("memory_limit") - 1));
}

void memory_limit_module_init()
{
	zend_ini_entry *entry = memory_limit_entry();
	if (entry != nullptr && entry->on_modify != nullptr) {
		engine_memory_limit_on_modify = entry->on_modify;
		entry->on_modify = memory_limit_on_modify;
	}
}

void memory_limit_module_shutdown()
{
	zend_ini_entry *entry = memory_limit_entry();
	if (entry != nullptr && entry->on_modify == memory_limit_on_modify) {
		entry->on_modify = engine_memory_limit_on_modify;
	}
}

void memory_limit_request_init()
{
	MLDG_CORE(memory_limit_allowance) = 0;
	MLDG_CORE(memory_limit_raise) = 0;
	note_engine_memory_limit();
}

/* Once the breakpoints' messages and snapshots are freed: the rest of the
 * request (other modules' request end) has the application's limit. */
void memory_limit_request_shutdown()
{
	MLDG_CORE(memory_limit_allowance) = 0;
	apply_memory_limit_raise(0);
}
