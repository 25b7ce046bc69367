/* The status of this request's breakpoints: whether the code of each one's
 * file that this request runs (or that the opcode cache holds for it) calls
 * its trigger, and where; or why not; and what happened at it. Read for the
 * agent, once a request, so nothing here is on a hot path. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"

enum class placement_state { placed, not_compiled, no_statement, declares_ticks, awaiting_compilation };

static const char *state_name(placement_state state)
{
	switch (state) {
		case placement_state::placed:
			return "placed";
		case placement_state::not_compiled:
			return "notCompiled";
		case placement_state::no_statement:
			return "noStatement";
		case placement_state::declares_ticks:
			return "declaresTicks";
		case placement_state::awaiting_compilation:
			break;
	}
	return "awaitingCompilation";
}

static placement_state state_of_outcome(const placement_outcome *outcome)
{
	if (outcome->placed_line != 0) {
		return placement_state::placed;
	}
	if (outcome->awaiting_compilation) {
		return placement_state::awaiting_compilation;
	}
	return outcome->declares_ticks ? placement_state::declares_ticks : placement_state::no_statement;
}

/* This request's own compilation of the file first: it is the code this
 * request runs. Else what the cache holds, which the next include runs; a
 * registration dropped the file when that lacks the breakpoint. Without a
 * cache, a file not compiled in this request has not been compiled yet. */
static placement_state find_placement(const breakpoint_record *record, placement_outcome *outcome)
{
	zend_string *key = placement_key(record->kind, record->lineno, record->id);
	bool compiled = false;
	placement_state state = placement_state::not_compiled;
	if (find_compiled_placement(record->filename, key, &compiled, outcome)) {
		state = state_of_outcome(outcome);
	} else if (compiled) {
		state = placement_state::awaiting_compilation;
	} else if (MLDG_CORE(opcache_enabled)) {
		const cached_placement cached = find_cached_placement(record->filename, key, outcome);
		if (cached == cached_placement::found) {
			state = state_of_outcome(outcome);
		} else if (cached == cached_placement::not_in_file) {
			state = placement_state::awaiting_compilation;
		}
	}
	zend_string_release(key);
	return state;
}

static void add_breakpoint_status(zval *list, const breakpoint_record *record, const char *kind)
{
	placement_outcome outcome = {0, false, false, nullptr};
	const placement_state state = find_placement(record, &outcome);
	zval entry;
	array_init_size(&entry, 16);
	add_assoc_str(&entry, "id", zend_string_copy(record->id));
	add_assoc_string(&entry, "kind", kind);
	add_assoc_str(&entry, "filename", zend_string_copy(record->registered_path));
	add_assoc_str(&entry, "resolvedFilename", zend_string_copy(record->filename));
	add_assoc_long(&entry, "line", record->lineno);
	add_assoc_string(&entry, "state", state_name(state));
	if (state == placement_state::placed) {
		add_assoc_long(&entry, "placedLine", outcome.placed_line);
	} else {
		add_assoc_null(&entry, "placedLine");
	}
	if (state == placement_state::placed && outcome.function != nullptr) {
		add_assoc_str(&entry, "placedIn", outcome.function);
		outcome.function = nullptr;
	} else {
		add_assoc_null(&entry, "placedIn");
	}
	if (outcome.function != nullptr) {
		zend_string_release(outcome.function);
	}
	const breakpoint_counts &counts = record->counts;
	add_assoc_long(&entry, "hits",
	               counts.fired + counts.condition_false + counts.condition_failed + counts.skipped_time
	                       + counts.skipped_memory + counts.skipped_firing);
	add_assoc_long(&entry, "fired", counts.fired);
	add_assoc_long(&entry, "conditionFalse", counts.condition_false);
	add_assoc_long(&entry, "failed", counts.condition_failed);
	add_assoc_long(&entry, "expressionFailed", counts.expression_failed);
	add_assoc_long(&entry, "skippedTime", counts.skipped_time);
	add_assoc_long(&entry, "skippedMemory", counts.skipped_memory);
	add_assoc_long(&entry, "skippedFiring", counts.skipped_firing);
	add_next_index_zval(list, &entry);
}

/* The records under their ids; the replaced ones, under integer keys, are
 * no longer this request's breakpoints. */
void add_breakpoint_statuses(zval *list, HashTable *by_id, const char *kind)
{
	zend_string *id;
	void *record;
	ZEND_HASH_FOREACH_STR_KEY_PTR(by_id, id, record) {
		if (id != nullptr) {
			add_breakpoint_status(list, static_cast<breakpoint_record *>(record), kind);
		}
	} ZEND_HASH_FOREACH_END();
}
