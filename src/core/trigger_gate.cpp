/* The trigger functions that compiled code calls at a breakpoint, and the
 * gate they share: the request's time and memory budget, the lookup, the
 * fired test of snapshots and the condition. The gate runs at every
 * execution of an instrumented line, so the budget tests come first and
 * cost nothing but two setting reads and a short lock. */
#include "core/php_moorlantern_debugger.h"

/* Seconds: max_time, or max_time_percentage of the process's average
 * request time (less debugger time) when that is smaller. */
double time_budget()
{
	const double max_time = MLD_G(max_time) * 0.001;
	double request_time_total = 0.0;
	uint64_t request_count = 0;
	read_request_stats(&request_time_total, &request_count);
	if (request_count == 0) {
		return max_time;
	}
	const double share = MLD_G(max_time_percentage) * 0.01 * request_time_total / static_cast<double>(request_count);
	return max_time > share ? share : max_time;
}

/* time_spent > time_budget(), without the process-wide figures where they
 * cannot change the answer: the budget is never more than max_time, and not
 * below 0 while neither setting nor the average is. */
static bool over_time_budget()
{
	const double spent = MLD_G(time_spent);
	const double max_time = MLD_G(max_time) * 0.001;
	if (spent > max_time) {
		return true;
	}
	if (spent <= 0.0 && max_time >= 0.0 && MLD_G(max_time_percentage) >= 0.0 && !request_time_is_negative()) {
		return false;
	}
	/* The budget only changes with the settings (whose handlers forget it)
	 * and with the process-wide figures (whose version tells). */
	const uint64_t version = request_stats_version();
	if (!MLD_G(time_budget_known) || MLD_G(time_budget_version) != version) {
		MLD_G(time_budget_seconds) = time_budget();
		MLD_G(time_budget_version) = version;
		MLD_G(time_budget_known) = true;
	}
	return spent > MLD_G(time_budget_seconds);
}

/* Exceptions raised by what the debugger runs never reach the application;
 * exit() (and the engine's own unwinding of a fatal error) does, so that the
 * request ends as it would without the debugger. */
void discard_exception()
{
	zend_object *exception = EG(exception);
	if (exception != nullptr && !zend_is_unwind_exit(exception) && !zend_is_graceful_exit(exception)) {
		zend_clear_exception();
	}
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

static bool has_symbol_table(zend_execute_data *frame)
{
	return frame != nullptr && (ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE);
}

/* Code run in a frame's scope gives the frame a symbol table, as eval does.
 * The opcode cache's JIT ends the frames of functions without eval,
 * compact() and the like without looking for one, so a table added here
 * would never be freed: it is taken off again once the code has run. Its
 * entries only point at the frame's variables, which keep their values. */
static void drop_added_symbol_table(zend_execute_data *frame, bool had_table)
{
	if (had_table || !has_symbol_table(frame)) {
		return;
	}
	HashTable *table = frame->symbol_table;
	ZEND_DEL_CALL_FLAG(frame, ZEND_CALL_HAS_SYMBOL_TABLE);
	frame->symbol_table = nullptr;
	/* Back into the engine's cache of symbol tables, as a frame's own table
	 * goes when the frame ends. */
	if (EG(symtable_cache_ptr) < EG(symtable_cache_limit)) {
		zend_symtable_clean(table);
		*(EG(symtable_cache_ptr)++) = table;
	} else {
		zend_array_destroy(table);
	}
}

/* Runs in the scope of the code that reached the breakpoint. Nothing it
 * throws reaches the application. */
bool evaluate_condition(breakpoint_record *record)
{
	if (record->condition == nullptr) {
		return true;
	}
	bool truth;
	direct_node *direct = record->compiled_condition.direct;
	if (direct != nullptr && !EG(exception) && evaluate_truth_directly(direct, &truth)) {
		return truth;
	}
	zval result;
	zend_execute_data *frame = breakpoint_scope_frame();
	const bool had_table = has_symbol_table(frame);
	const zend_result ran = run_compiled(&record->compiled_condition, record->condition, "conditional", &result);
	drop_added_symbol_table(frame, had_table);
	if (ran == FAILURE) {
		discard_exception();
		if (!EG(exception)) {
			php_error_docref(nullptr, E_WARNING, "Failed to execute conditional.");
		}
		return false;
	}
	if (EG(exception)) {
		discard_exception();
		zval_ptr_dtor(&result);
		return false;
	}
	const bool met = i_zend_is_true(&result);
	zval_ptr_dtor(&result);
	return met;
}

/* A watch expression or logpoint expression, in the breakpoint's scope,
 * compiled for this hit alone or kept in `code`. One that does not compile,
 * or throws, fails and leaves no exception behind. */
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result)
{
	if (EG(exception)) {
		/* the request is exiting */
		ZVAL_UNDEF(result);
		return FAILURE;
	}
	if (code != nullptr && code->direct != nullptr && evaluate_directly(code->direct, result)) {
		return SUCCESS;
	}
	zend_execute_data *frame = breakpoint_scope_frame();
	const bool had_table = has_symbol_table(frame);
	const zend_result evaluated = code != nullptr
		? run_compiled(code, expression, "expression evaluation", result)
		: zend_eval_string(ZSTR_VAL(expression), result, "expression evaluation");
	drop_added_symbol_table(frame, had_table);
	if (evaluated == SUCCESS && !EG(exception)) {
		return SUCCESS;
	}
	if (evaluated == SUCCESS) {
		zval_ptr_dtor(result);
	}
	discard_exception();
	ZVAL_UNDEF(result);
	return FAILURE;
}

static void charge_time(double started)
{
	MLD_G(time_spent) = (current_time() + MLD_G(time_spent)) - started;
}

void run_trigger_gate(zend_execute_data *execute_data, zval *return_value, HashTable *records, bool fired_test,
                      firing_step fire)
{
	/* Code may still run after this module's request end (another module's
	 * shutdown calling a session handler, say): there is nothing to fire. */
	if (records == nullptr) {
		RETURN_FALSE;
	}
	if (over_time_budget() || MLD_G(memory_used) > MLD_G(max_memory)) {
		RETURN_FALSE;
	}
	/* A breakpoint reached while another one fires (from a callback, or a
	 * function that a condition or expression calls) would recurse without
	 * bound: the budgets are only charged once a firing returns. */
	if (MLD_G(firing)) {
		RETURN_FALSE;
	}
	zend_string *id = nullptr;
	ZEND_PARSE_PARAMETERS_START(1, 1)
		Z_PARAM_STR(id)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);

	const double started = current_time();
	breakpoint_record *record = static_cast<breakpoint_record *>(zend_hash_find_ptr(records, id));
	if (record == nullptr || (fired_test && snapshot_of(record)->fired)) {
		charge_time(started);
		RETURN_FALSE;
	}
	/* Read after the lookup, which allocates nothing: only firings are
	 * charged memory. */
	const uint64_t memory_before = zend_memory_usage(0);

	MLD_G(firing) = true;
	const bool met = evaluate_condition(record);
	if (met) {
		fire(execute_data, record);
	}
	/* An error handler that throws on the debugger's own warnings must not
	 * throw into the application either. */
	discard_exception();
	MLD_G(firing) = false;

	charge_time(started);
	if (!met) {
		RETURN_FALSE;
	}
	const uint64_t memory_after = zend_memory_usage(0);
	if (memory_after > memory_before) {
		MLD_G(memory_used) += memory_after - memory_before;
	}
	RETURN_TRUE;
}

ZEND_FUNCTION(moorlantern_debugger_snapshot) noexcept
{
	run_trigger_gate(execute_data, return_value, MLD_G(snapshots_by_id), true, capture_snapshot);
}
