/* The gate that the trigger functions of both kinds run at a breakpoint:
 * the request's time and memory budget, the lookup, the fired test of
 * snapshots and the condition. The gate runs at every execution of an
 * instrumented line, so the budget tests come first and cost nothing but
 * two setting reads and a short lock. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "breakpoint/trigger_gate.h"

/* Seconds: max_time, or max_time_percentage of the process's average
 * request time (less debugger time) when that is smaller. */
static double time_budget()
{
	const double max_time = MLDG_BREAKPOINT(max_time_seconds);
	double request_time_total = 0.0;
	uint64_t request_count = 0;
	read_request_stats(&request_time_total, &request_count);
	if (request_count == 0) {
		return max_time;
	}
	const double share =
		MLDG_BREAKPOINT(max_time_percentage) * 0.01 * request_time_total / static_cast<double>(request_count);
	return max_time > share ? share : max_time;
}

/* time_spent > time_budget(), without the process-wide figures where they
 * cannot change the answer: the budget is never more than max_time, and not
 * below 0 while neither setting nor the average is. */
static bool over_time_budget()
{
	const double spent = MLDG_BREAKPOINT(time_spent);
	const double max_time = MLDG_BREAKPOINT(max_time_seconds);
	if (spent > max_time) {
		return true;
	}
	if (spent <= 0.0 && max_time >= 0.0 && MLDG_BREAKPOINT(max_time_percentage) >= 0.0
	    && !request_time_is_negative()) {
		return false;
	}
	/* The budget only changes with the settings (whose handlers forget it)
	 * and with the process-wide figures (whose version tells). */
	const uint64_t version = request_stats_version();
	if (!MLDG_BREAKPOINT(time_budget_known) || MLDG_BREAKPOINT(time_budget_version) != version) {
		MLDG_BREAKPOINT(time_budget_seconds) = time_budget();
		MLDG_BREAKPOINT(time_budget_version) = version;
		MLDG_BREAKPOINT(time_budget_known) = true;
	}
	return spent > MLDG_BREAKPOINT(time_budget_seconds);
}

/* The engine holds a closure for the length of a call and makes it a root
 * of the cycle collector when it lets go. Held here too (the callback may
 * register its breakpoint again, which frees the record), it is no garbage
 * then: taking it out of the collector's buffer again, and letting go of it
 * without putting it back, leaves gc_status() as the application left it. */
zend_result call_agent_callback(zval *callback, zval *result, uint32_t argc, zval *argv)
{
	zend_object *closure = Z_TYPE_P(callback) == IS_OBJECT ? Z_OBJ_P(callback) : nullptr;
	const bool was_buffered = closure != nullptr && GC_INFO(closure) != 0;
	if (closure != nullptr) {
		GC_ADDREF(closure);
	}
	const zend_result called = call_user_function(nullptr, nullptr, callback, result, argc, argv);
	if (closure != nullptr) {
		if (!was_buffered && GC_INFO(closure) != 0) {
			gc_remove_from_buffer(reinterpret_cast<zend_refcounted *>(closure));
		}
		if (GC_DELREF(closure) == 0) {
			zend_objects_store_del(closure);
		}
	}
	return called;
}

/* After an agent's callback: one warning when the call failed, one when it
 * left an exception (which is discarded first). Both are judged right after
 * the call, before a warning can run an error handler that throws. */
void report_callback_outcome(zend_result called, const char *warning)
{
	const bool threw = EG(exception) != nullptr;
	discard_exception();
	if (EG(exception)) {
		return; /* the request is exiting */
	}
	if (called == FAILURE) {
		php_error_docref(nullptr, E_WARNING, "%s", warning);
	}
	if (threw) {
		php_error_docref(nullptr, E_WARNING, "%s", warning);
	}
	discard_exception();
}


/* Request start: nothing spent, nothing firing. */
void breakpoint_request_init()
{
	MLDG_BREAKPOINT(time_spent) = 0.0;
	MLDG_BREAKPOINT(memory_used) = 0;
	MLDG_BREAKPOINT(memory_held_for_agent) = 0;
	MLDG_BREAKPOINT(raise_due_at) = 0;
	MLDG_BREAKPOINT(firing) = false;
	MLDG_BREAKPOINT(time_budget_known) = false;
	MLDG_BREAKPOINT(skipped_count) = 0;
	MLDG_BREAKPOINT(skipped_records) = nullptr;
	MLDG_BREAKPOINT(skipped_run) = 0;
	MLDG_BREAKPOINT(calls_reached) = 0;
	MLDG_BREAKPOINT(memory_held_for_registrations) = 0;
	MLDG_BREAKPOINT(memory_handed_over) = 0;
	ZVAL_UNDEF(&MLDG_BREAKPOINT(flush_callback));
	MLDG_BREAKPOINT(flush_pending) = false;
	MLDG_BREAKPOINT(request_running) = true;
}

/* The flush callback goes at request end, before the breakpoints' records. */
void breakpoint_request_shutdown()
{
	zval_ptr_dtor(&MLDG_BREAKPOINT(flush_callback));
	ZVAL_UNDEF(&MLDG_BREAKPOINT(flush_callback));
	MLDG_BREAKPOINT(flush_pending) = false;
	MLDG_BREAKPOINT(request_running) = false;
}

/* Returns the time it read. */
static double charge_time(double started)
{
	const double now = current_time();
	MLDG_BREAKPOINT(time_spent) = (now + MLDG_BREAKPOINT(time_spent)) - started;
	return now;
}

/* The first firing since the last flush makes one due, when the request
 * has a flush. */
static void note_firing_for_flush(double fired_at)
{
	if (Z_TYPE(MLDG_BREAKPOINT(flush_callback)) != IS_UNDEF && !MLDG_BREAKPOINT(flush_pending)) {
		MLDG_BREAKPOINT(flush_pending) = true;
		MLDG_BREAKPOINT(flush_due_at) = fired_at + MLDG_BREAKPOINT(flush_seconds);
		/* the skips before the firing were added to their breakpoint */
		MLDG_BREAKPOINT(skipped_run) = 0;
	}
}

/* What is left of both budgets, for the guards of the calls that the
 * condition and the expressions make. With time spent, the budget that
 * over_time_budget() worked out is current. */
static void hand_budget_to_guards(double started, uint64_t memory_before, uint64_t budget_left)
{
	const double time_left =
		(MLDG_BREAKPOINT(time_spent) > 0.0 ? MLDG_BREAKPOINT(time_budget_seconds) : time_budget())
		- MLDG_BREAKPOINT(time_spent);
	set_evaluation_budget(started + time_left,
	                      budget_left > SIZE_MAX - memory_before ? SIZE_MAX : memory_before + budget_left);
}

/* Calls that a budget, or another breakpoint firing, keeps from their
 * breakpoint still count for its status. Once a budget is spent every
 * trigger call of the request takes this way, and most often the same one
 * again and again (a loop): the calls are counted by runs of one id and one
 * reason, and a run is added to its breakpoint when another begins or the
 * status is read, so that a skipped call costs a comparison, not a lookup.
 * The compiled call passes one interned string: a run is told by the
 * string's address. A snapshot that has fired has nothing more to skip. */
static void add_skipped_run()
{
	HashTable *records = MLDG_BREAKPOINT(skipped_records);
	const uintptr_t run = MLDG_BREAKPOINT(skipped_run);
	if (MLDG_BREAKPOINT(skipped_count) == 0 || records == nullptr || run == 0) {
		return;
	}
	zend_string *id = reinterpret_cast<zend_string *>(run & ~uintptr_t{7});
	const bool fired_test = (run & 1) != 0;
	const auto reason = static_cast<skip_reason>((run >> 1) & 3);
	breakpoint_record *record = static_cast<breakpoint_record *>(zend_hash_find_ptr(records, id));
	if (record != nullptr && !(fired_test && snapshot_of(record)->fired)) {
		breakpoint_counts &counts = record->counts;
		zend_long &count = reason == SKIPPED_BY_TIME ? counts.skipped_time
			: reason == SKIPPED_BY_MEMORY        ? counts.skipped_memory
							     : counts.skipped_firing;
		count += MLDG_BREAKPOINT(skipped_count);
	}
	MLDG_BREAKPOINT(skipped_count) = 0;
}

void count_skipped_calls()
{
	add_skipped_run();
}

/* A new run of skipped calls, or a call that cannot be told by its
 * string's address. */
void start_skipped_run(zend_execute_data *execute_data, HashTable *records, bool fired_test, skip_reason reason)
{
	if (ZEND_CALL_NUM_ARGS(execute_data) != 1 || Z_TYPE_P(ZEND_CALL_ARG(execute_data, 1)) != IS_STRING) {
		return;
	}
	zend_string *id = Z_STR_P(ZEND_CALL_ARG(execute_data, 1));
	add_skipped_run();
	MLDG_BREAKPOINT(skipped_records) = records;
	MLDG_BREAKPOINT(skipped_count) = 1;
	MLDG_BREAKPOINT(skipped_run) = skipped_run_key(id, fired_test, reason);
	if (UNEXPECTED(MLDG_BREAKPOINT(flush_pending))) {
		/* counted at once, so that the next call comes here again */
		add_skipped_run();
		MLDG_BREAKPOINT(skipped_run) = 0;
		run_flush_if_due(current_time());
	} else if (!ZSTR_IS_INTERNED(id)) {
		/* a string of the caller's, which may go: counted at once */
		add_skipped_run();
		MLDG_BREAKPOINT(skipped_run) = 0;
	}
}

/* What run_trigger_gate() leaves: the budgets' full tests for the
 * breakpoint it found (record), or, for a call it could not read (record
 * null), all of it: the budgets before the arguments,
 * so that a call past them is skipped whatever its arguments. */
void pass_trigger_gate(zend_execute_data *execute_data, zval *return_value, HashTable *records, bool fired_test,
                       firing_step fire, breakpoint_record *record)
{
	/* Code may still run after this module's request end (another module's
	 * shutdown calling a session handler, say): there is nothing to fire. */
	if (records == nullptr) {
		RETURN_FALSE;
	}
	if (record == nullptr) {
		MLDG_BREAKPOINT(calls_reached)++;
	}
	if (UNEXPECTED(MLDG_BREAKPOINT(flush_pending))) {
		run_flush_if_due(current_time());
	}
	if (UNEXPECTED(over_time_budget())) {
		count_skipped_call(execute_data, records, fired_test, SKIPPED_BY_TIME);
		RETURN_FALSE;
	}
	if (UNEXPECTED(MLDG_BREAKPOINT(memory_used) > MLDG_BREAKPOINT(max_memory))) {
		count_skipped_call(execute_data, records, fired_test, SKIPPED_BY_MEMORY);
		RETURN_FALSE;
	}
	/* A breakpoint reached while another one fires (from a callback, or a
	 * function that a condition or expression calls) would recurse without
	 * bound: the budgets are only charged once a firing returns. */
	if (UNEXPECTED(MLDG_BREAKPOINT(firing))) {
		count_skipped_call(execute_data, records, fired_test, SKIPPED_BY_FIRING);
		RETURN_FALSE;
	}
	/* A breakpoint may fire now: the skips before it are its past. */
	if (UNEXPECTED(MLDG_BREAKPOINT(skipped_count) != 0)) {
		add_skipped_run();
	}
	if (record == nullptr) {
		/* not one string argument: as any function reads it, or the
		 * engine's error */
		zend_string *id = nullptr;
		ZEND_PARSE_PARAMETERS_START(1, 1)
			Z_PARAM_STR(id)
		ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
		record = static_cast<breakpoint_record *>(zend_hash_find_ptr(records, id));
	}
	/* A call whose breakpoint is gone, or a snapshot that has fired, costs
	 * a lookup: it is not worth two looks at the clock. */
	if (record == nullptr || (fired_test && snapshot_of(record)->fired)) {
		RETURN_FALSE;
	}
	const double started = current_time();
	/* Read after the lookup, which allocates nothing: only firings are
	 * charged memory. */
	const uint64_t memory_before = zend_memory_usage(0);
	MLDG_BREAKPOINT(firing) = true;
	const uint64_t budget_left = MLDG_BREAKPOINT(max_memory) - MLDG_BREAKPOINT(memory_used);
	bool limit_opened = false;
	if (UNEXPECTED(memory_before >= MLDG_CORE(memory_watch_level))) {
		/* Close to memory_limit nothing fires, as over the budget. The room
		 * is judged from the memory in use, which the engine's chunks exceed
		 * by their free space: one chunk is allowed for that. */
		const size_t engine_limit = MLDG_CORE(engine_memory_limit);
		const size_t memory_room = memory_before < engine_limit ? engine_limit - memory_before : 0;
		if (memory_room < MEMORY_LIMIT_MARGIN + ZEND_MM_CHUNK_SIZE) {
			record->counts.skipped_memory++;
			MLDG_BREAKPOINT(firing) = false;
			charge_time(started);
			RETURN_FALSE;
		}
		/* Where the limit leaves less room than the rest of the budget (16
		 * MB at most: with max_memory=-1 it has no bound of its own), it is
		 * raised while the breakpoint fires, so that a firing does not
		 * exhaust the request. */
		const size_t firing_room =
			(budget_left < FIRING_HEADROOM_CAP ? static_cast<size_t>(budget_left) : FIRING_HEADROOM_CAP)
			+ MEMORY_LIMIT_MARGIN;
		limit_opened = memory_room < firing_room + ZEND_MM_CHUNK_SIZE;
		if (limit_opened) {
			open_memory_limit_for_firing(firing_room);
		}
	}
	/* The guards get the budget only where calls may be made: a condition
	 * that the quiet evaluator answers makes none. */
	bool met = false;
	bool budget_handed = false;
	bool condition_failed = false;
	if (!evaluate_condition_quietly(record->condition, &record->compiled_condition, &met)) {
		hand_budget_to_guards(started, memory_before, budget_left);
		budget_handed = true;
		met = evaluate_condition_completely(record->condition, &record->compiled_condition, &condition_failed);
	}
	if (met) {
		if (!budget_handed) {
			hand_budget_to_guards(started, memory_before, budget_left);
		}
		record->counts.fired++;
		if (!fire(execute_data, record)) {
			record->counts.expression_failed++;
		}
	} else if (condition_failed) {
		record->counts.condition_failed++;
	} else {
		record->counts.condition_false++;
	}
	/* An error handler that throws on the debugger's own warnings must not
	 * throw into the application either. */
	discard_exception();
	MLDG_BREAKPOINT(firing) = false;

	const double ended = charge_time(started);
	if (!met && !limit_opened) {
		RETURN_FALSE;
	}
	const uint64_t memory_after = zend_memory_usage(0);
	const bool grew = met && memory_after > memory_before;
	if (grew) {
		MLDG_BREAKPOINT(memory_used) += memory_after - memory_before;
	}
	/* What breakpoints hold does not count against the application's
	 * limit. */
	const uint64_t held = MLDG_BREAKPOINT(memory_used) + MLDG_BREAKPOINT(memory_held_for_agent);
	if (limit_opened || (grew && held >= MLDG_BREAKPOINT(raise_due_at))) {
		MLDG_BREAKPOINT(raise_due_at) = close_memory_limit_after_firing(held);
	}
	if (!met) {
		RETURN_FALSE;
	}
	note_firing_for_flush(started);
	run_flush_if_due(ended);
	RETURN_TRUE;
}

/* Registering a breakpoint, and listing what breakpoints hold into arrays
 * that the agent keeps, take memory for the debugger: room for a listing as
 * large as what is held while it is made, and what the call added counts
 * as held from then on (not against the budget: nothing fires). */
size_t open_memory_limit_for_agent_call()
{
	const uint64_t held = MLDG_BREAKPOINT(memory_used) + MLDG_BREAKPOINT(memory_held_for_agent);
	open_memory_limit_for_firing(held > SIZE_MAX / 4 ? SIZE_MAX : 2 * held + MEMORY_LIMIT_MARGIN);
	return zend_memory_usage(0);
}

void close_memory_limit_after_agent_call(size_t memory_before)
{
	const size_t memory_after = zend_memory_usage(0);
	if (memory_after > memory_before) {
		MLDG_BREAKPOINT(memory_held_for_agent) += memory_after - memory_before;
	}
	const uint64_t held = MLDG_BREAKPOINT(memory_used) + MLDG_BREAKPOINT(memory_held_for_agent);
	MLDG_BREAKPOINT(raise_due_at) = close_memory_limit_after_firing(held);
}

/* A registration's memory is held for as long as its breakpoints are, also
 * past the end of a unit of work. */
void close_memory_limit_after_registration(size_t memory_before)
{
	const size_t memory_after = zend_memory_usage(0);
	if (memory_after > memory_before) {
		MLDG_BREAKPOINT(memory_held_for_registrations) += memory_after - memory_before;
	}
	close_memory_limit_after_agent_call(memory_before);
}
