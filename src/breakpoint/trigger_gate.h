/* The first steps of every trigger call, inline in the trigger functions:
 * in a hot loop they are what a breakpoint costs while it does not fire.
 * A call whose breakpoint is not registered (code the opcode cache kept
 * from before) costs a lookup; one past the time setting, once a run of
 * skipped calls is under way, a comparison. The rest is
 * pass_trigger_gate()'s. Include after module_globals.h. */
#ifndef MOORLANTERN_DEBUGGER_TRIGGER_GATE_H
#define MOORLANTERN_DEBUGGER_TRIGGER_GATE_H

#include "breakpoint/breakpoint.h"

/* What tells a run of skipped calls: the id string's address, whose three
 * low bits are always clear, with the reason and the kind (the snapshots'
 * table is the one with the fired test) in them: one comparison per call. */
static inline uintptr_t skipped_run_key(const zend_string *id, bool fired_test, skip_reason reason)
{
	return reinterpret_cast<uintptr_t>(id) | (static_cast<uintptr_t>(reason) << 1) | (fired_test ? 1 : 0);
}

/* The call goes on the current run when it is one more of the same. While
 * a flush is pending no run is under way: each call takes the slow path,
 * which looks whether the flush is due. */
static inline void count_skipped_call(zend_execute_data *execute_data, HashTable *records, bool fired_test,
                                      skip_reason reason)
{
	const zval *argument = ZEND_CALL_ARG(execute_data, 1);
	if (EXPECTED(ZEND_CALL_NUM_ARGS(execute_data) == 1 && Z_TYPE_P(argument) == IS_STRING
	             && skipped_run_key(Z_STR_P(argument), fired_test, reason) == MLDG_BREAKPOINT(skipped_run))) {
		MLDG_BREAKPOINT(skipped_count)++;
		return;
	}
	start_skipped_run(execute_data, records, fired_test, reason);
}

static inline void run_trigger_gate(zend_execute_data *execute_data, zval *return_value, HashTable *records,
                                    bool fired_test, firing_step fire)
{
	const zval *argument = ZEND_CALL_ARG(execute_data, 1);
	if (UNEXPECTED(records == nullptr || ZEND_CALL_NUM_ARGS(execute_data) != 1
	               || Z_TYPE_P(argument) != IS_STRING)) {
		pass_trigger_gate(execute_data, return_value, records, fired_test, fire, nullptr);
		return;
	}
	MLDG_BREAKPOINT(calls_reached)++;
	/* Past the time setting, the budget is spent whatever the average
	 * request: the budget is never more than the setting. */
	if (UNEXPECTED(MLDG_BREAKPOINT(time_spent) > MLDG_BREAKPOINT(max_time_seconds))) {
		count_skipped_call(execute_data, records, fired_test, SKIPPED_BY_TIME);
		RETURN_FALSE;
	}
	breakpoint_record *record = static_cast<breakpoint_record *>(zend_hash_find_ptr(records, Z_STR_P(argument)));
	if (record == nullptr) {
		RETURN_FALSE;
	}
	pass_trigger_gate(execute_data, return_value, records, fired_test, fire, record);
}

#endif
