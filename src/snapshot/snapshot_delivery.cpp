/* Handing captured snapshots to the agent: at once to the snapshot's
 * callback, or collected for moorlantern_debugger_list_snapshots(). Every
 * array handed out holds references of its own, so PHP code may keep or
 * change it without touching the records; the values in them are copies
 * that hold nothing of the application. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "snapshot/snapshot.h"

/* "id", "timestamp" (when it fired, in seconds with microseconds), then the
 * captured "stackframes" and "evaluatedExpressions", which the record and
 * every snapshot array share: PHP code that changes its copy separates it
 * first. */
static void snapshot_to_array(zval *array, snapshot_record *snapshot)
{
	HashTable *entries = new_keyed_array(array, 5);
	zval entry;
	ZVAL_STR_COPY(&entry, snapshot->breakpoint.id);
	append_new_entry(entries, array_keys.id, &entry);
	ZVAL_DOUBLE(&entry, snapshot->timestamp);
	append_new_entry(entries, array_keys.timestamp, &entry);
	ZVAL_COPY(&entry, &snapshot->stackframes);
	append_new_entry(entries, array_keys.stackframes, &entry);
	ZVAL_COPY(&entry, &snapshot->evaluated_expressions);
	append_new_entry(entries, array_keys.evaluated_expressions, &entry);
	if (Z_TYPE(snapshot->expression_errors) == IS_ARRAY) {
		ZVAL_COPY(&entry, &snapshot->expression_errors);
		append_new_entry(entries, array_keys.expression_errors, &entry);
	}
}

static zend_result run_snapshot_callback(zval *callback, snapshot_record *snapshot)
{
	zval argument, result;
	snapshot_to_array(&argument, snapshot);
	ZVAL_UNDEF(&result);
	const zend_result called = call_agent_callback(callback, &result, 1, &argument);
	zval_ptr_dtor(&argument);
	zval_ptr_dtor(&result);
	return called;
}

void deliver_snapshot(snapshot_record *snapshot)
{
	if (Z_TYPE(snapshot->callback) == IS_NULL) {
		zend_hash_update_ptr(MLDG_SNAPSHOT(collected_snapshots), snapshot->breakpoint.id, snapshot);
		return;
	}
	if (EG(exception)) {
		return; /* the request is exiting: no agent code runs any more */
	}
	report_callback_outcome(run_snapshot_callback(&snapshot->callback, snapshot),
	                        "Error running snapshot callback.");
}

/* The collected snapshots, as a list of snapshot arrays. */
void list_collected_snapshots(zval *list)
{
	HashTable *collected = MLDG_SNAPSHOT(collected_snapshots);
	if (collected == nullptr || zend_hash_num_elements(collected) == 0) {
		ZVAL_EMPTY_ARRAY(list); /* none, or after this module's request end */
		return;
	}
	HashTable *entries = new_list(list, zend_hash_num_elements(collected));
	void *snapshot;
	ZEND_HASH_FILL_PACKED(entries) {
		ZEND_HASH_FOREACH_PTR(collected, snapshot) {
			snapshot_to_array(__fill_val, static_cast<snapshot_record *>(snapshot));
			ZEND_HASH_FILL_NEXT();
		} ZEND_HASH_FOREACH_END();
	} ZEND_HASH_FILL_END();
}

ZEND_FUNCTION(moorlantern_debugger_list_snapshots)
{
	/* Arguments are ignored on purpose. */
	const size_t memory_before = open_memory_limit_for_agent_call();
	list_collected_snapshots(return_value);
	close_memory_limit_after_agent_call(memory_before);
}
