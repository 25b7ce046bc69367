/* Units of work inside one request, for code that runs for hours in one
 * request (a queue worker) or serves many requests in one (a worker-mode
 * server): each unit gets the budgets a request gets and counts as one
 * request in the process's average; and the time-based flush, which hands
 * a long request's results to the agent every few seconds. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"

#include <cmath>

/* What the unit of work holds: its firings, and the listings made for the
 * agent since the last unit ended. */
uint64_t memory_held_for_unit()
{
	const uint64_t kept = MLDG_BREAKPOINT(memory_held_for_registrations) + MLDG_BREAKPOINT(memory_handed_over);
	const uint64_t held = MLDG_BREAKPOINT(memory_held_for_agent);
	return MLDG_BREAKPOINT(memory_used) + (held > kept ? held - kept : 0);
}

/* Between two units: the budgets start again, the unit counts as a
 * finished request, and the skipped calls counted so far are the ended
 * unit's. What the ended unit handed over (its collected results, the
 * listings made for the agent) stays allowed for in memory_limit until the
 * next unit ends: the agent holds it until it has written it. */
void end_unit_of_work(bool keep_breakpoints, uint64_t memory_handed_over)
{
	MLDG_BREAKPOINT(skipped_run) = 0;
	MLDG_BREAKPOINT(skipped_count) = 0;
	MLDG_BREAKPOINT(skipped_records) = nullptr;
	MLDG_BREAKPOINT(calls_reached) = 0;
	MLDG_BREAKPOINT(flush_pending) = false;
	const double now = current_time();
	account_finished_request(MLDG_CORE(request_start), MLDG_BREAKPOINT(time_spent));
	MLDG_CORE(request_start) = now;
	MLDG_BREAKPOINT(time_spent) = 0.0;
	MLDG_BREAKPOINT(time_budget_known) = false;
	MLDG_BREAKPOINT(memory_used) = 0;
	if (!keep_breakpoints) {
		MLDG_BREAKPOINT(memory_held_for_registrations) = 0;
	}
	MLDG_BREAKPOINT(memory_handed_over) = memory_handed_over;
	MLDG_BREAKPOINT(memory_held_for_agent) = MLDG_BREAKPOINT(memory_held_for_registrations) + memory_handed_over;
	MLDG_BREAKPOINT(raise_due_at) = close_memory_limit_after_firing(MLDG_BREAKPOINT(memory_held_for_agent));
}

/* Runs as a firing does: breakpoints reached from the callback do nothing,
 * its time is the debugger's, what it leaves raised is discarded. */
static void run_flush(double now)
{
	MLDG_BREAKPOINT(flush_pending) = false;
	if (EG(exception) != nullptr || MLDG_BREAKPOINT(firing)) {
		return;
	}
	/* The callback may set another flush, which releases this one. */
	zval callback;
	ZVAL_COPY(&callback, &MLDG_BREAKPOINT(flush_callback));
	MLDG_BREAKPOINT(firing) = true;
	const size_t memory_before = open_memory_limit_for_agent_call();
	zval result;
	ZVAL_UNDEF(&result);
	const zend_result called = call_agent_callback(&callback, &result, 0, nullptr);
	zval_ptr_dtor(&result);
	zval_ptr_dtor(&callback);
	report_callback_outcome(called, "Error running flush callback.");
	MLDG_BREAKPOINT(firing) = false;
	close_memory_limit_after_agent_call(memory_before);
	MLDG_BREAKPOINT(time_spent) = (current_time() + MLDG_BREAKPOINT(time_spent)) - now;
}

void run_flush_if_due(double now)
{
	if (MLDG_BREAKPOINT(flush_pending) && now >= MLDG_BREAKPOINT(flush_due_at)
	    && Z_TYPE(MLDG_BREAKPOINT(flush_callback)) != IS_UNDEF) {
		run_flush(now);
	}
}

ZEND_FUNCTION(moorlantern_debugger_set_flush)
{
	zend_fcall_info call = empty_fcall_info;
	zend_fcall_info_cache cache = empty_fcall_info_cache;
	double seconds = 2.0;
	/* "f!|d" */
	ZEND_PARSE_PARAMETERS_START(1, 2)
		Z_PARAM_FUNC_OR_NULL(call, cache)
		Z_PARAM_OPTIONAL
		Z_PARAM_DOUBLE(seconds)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
	if (!MLDG_BREAKPOINT(request_running)) {
		php_error_docref(nullptr, E_WARNING, "A flush can only be set while the request runs.");
		RETURN_FALSE;
	}
	if (!std::isfinite(seconds) || seconds < 0.0) {
		zend_argument_value_error(2, "must be a finite number of seconds, 0 or more");
		RETURN_THROWS();
	}
	zval_ptr_dtor(&MLDG_BREAKPOINT(flush_callback));
	ZVAL_UNDEF(&MLDG_BREAKPOINT(flush_callback));
	if (ZEND_FCI_INITIALIZED(call)) {
		ZVAL_COPY(&MLDG_BREAKPOINT(flush_callback), &call.function_name);
	} else {
		MLDG_BREAKPOINT(flush_pending) = false;
	}
	MLDG_BREAKPOINT(flush_seconds) = seconds;
	RETURN_TRUE;
}
