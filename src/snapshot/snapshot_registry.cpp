/* The snapshots registered in this request: their records and the tables
 * that find them by id and by file. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "snapshot/snapshot.h"

static void destroy_snapshot(snapshot_record *snapshot);

/* Element destructors of the tables below. */
static void snapshot_entry_dtor(zval *entry)
{
	destroy_snapshot(static_cast<snapshot_record *>(Z_PTR_P(entry)));
}

void snapshots_request_init()
{
	MLDG_SNAPSHOT(snapshots_by_id) = new_request_table(16, snapshot_entry_dtor);
	MLDG_SNAPSHOT(snapshots_by_file) = new_request_table(16, free_request_table_entry);
	MLDG_SNAPSHOT(collected_snapshots) = new_request_table(16, nullptr);
}

/* The tables that only point at records go before the one that owns them. */
void snapshots_request_shutdown()
{
	end_detached_copy(&MLDG_SNAPSHOT(copy)); /* left by a bailout during a capture */
	free_request_table(&MLDG_SNAPSHOT(collected_snapshots));
	free_request_table(&MLDG_SNAPSHOT(snapshots_by_file));
	free_request_table(&MLDG_SNAPSHOT(snapshots_by_id));
}

/* What a snapshot captured goes, and it may fire again. The values are
 * copies that hold nothing of the application: releasing them runs no
 * code of its. */
static void rearm_snapshot(snapshot_record *snapshot)
{
	snapshot->fired = false;
	snapshot->timestamp = 0.0;
	zval_ptr_dtor(&snapshot->evaluated_expressions);
	ZVAL_EMPTY_ARRAY(&snapshot->evaluated_expressions);
	zval_ptr_dtor(&snapshot->stackframes);
	ZVAL_EMPTY_ARRAY(&snapshot->stackframes);
	zval_ptr_dtor(&snapshot->expression_errors);
	ZVAL_UNDEF(&snapshot->expression_errors);
}

/* The end of a unit of work (moorlantern_debugger_end_unit()): the
 * collected snapshots were listed and go; every snapshot may fire again,
 * or all are removed. */
void snapshots_end_unit(bool keep_breakpoints)
{
	zend_hash_clean(MLDG_SNAPSHOT(collected_snapshots));
	HashTable *by_id = MLDG_SNAPSHOT(snapshots_by_id);
	if (!keep_breakpoints) {
		zend_hash_clean(MLDG_SNAPSHOT(snapshots_by_file));
		zend_hash_clean(by_id);
		return;
	}
	drop_replaced_breakpoints(by_id);
	reset_breakpoint_counts(by_id);
	void *snapshot;
	ZEND_HASH_FOREACH_PTR(by_id, snapshot) {
		rearm_snapshot(static_cast<snapshot_record *>(snapshot));
	} ZEND_HASH_FOREACH_END();
}

static snapshot_record *new_snapshot()
{
	snapshot_record *snapshot = static_cast<snapshot_record *>(ecalloc(1, sizeof(snapshot_record)));
	ZVAL_NULL(&snapshot->callback);
	snapshot->expressions = new_request_table(16, ZVAL_PTR_DTOR);
	ZVAL_EMPTY_ARRAY(&snapshot->evaluated_expressions);
	ZVAL_EMPTY_ARRAY(&snapshot->stackframes);
	ZVAL_UNDEF(&snapshot->expression_errors);
	return snapshot;
}

static void destroy_snapshot(snapshot_record *snapshot)
{
	release_breakpoint_fields(&snapshot->breakpoint);
	free_request_table(&snapshot->expressions);
	zval_ptr_dtor(&snapshot->evaluated_expressions);
	zval_ptr_dtor(&snapshot->stackframes);
	zval_ptr_dtor(&snapshot->expression_errors);
	zval_ptr_dtor(&snapshot->callback);
	efree(snapshot);
}

static zend_result register_snapshot(zend_string *id, const breakpoint_path *path, zend_long line,
                                     zend_string *condition, HashTable *expressions, zval *callback,
                                     zend_long max_depth, const breakpoint_record **registered)
{
	zend_string *own_id = take_breakpoint_id(id);
	if (own_id == nullptr) {
		return FAILURE;
	}
	snapshot_record *snapshot = new_snapshot();
	init_breakpoint_fields(&snapshot->breakpoint, SNAPSHOT_KIND, own_id, path, line);
	snapshot->max_depth = max_depth;
	if (accept_statements(&snapshot->breakpoint, condition, expressions, snapshot->expressions) == FAILURE) {
		destroy_snapshot(snapshot);
		return FAILURE;
	}
	if (callback != nullptr) {
		ZVAL_COPY(&snapshot->callback, callback);
	}
	file_breakpoint(MLDG_SNAPSHOT(snapshots_by_id), MLDG_SNAPSHOT(snapshots_by_file), &snapshot->breakpoint);
	*registered = &snapshot->breakpoint;
	return SUCCESS;
}

/* Reads the options that only snapshots have. */
static zend_long read_max_depth(HashTable *options)
{
	zval *value = options != nullptr ? zend_hash_find_deref(options, array_keys.max_depth) : nullptr;
	return value != nullptr && Z_TYPE_P(value) == IS_LONG ? Z_LVAL_P(value) : 0;
}

/* default_callback: the callback of a snapshot whose options name none. */
static bool add_snapshot(zend_execute_data *execute_data, zend_string *filename, zend_long line, HashTable *options,
                         zval *default_callback)
{
	breakpoint_options given;
	if (begin_registration(MLDG_SNAPSHOT(snapshots_by_id), filename, options, &given) == FAILURE) {
		return false;
	}
	if (given.callback == nullptr) {
		given.callback = default_callback;
	}
	breakpoint_path path = resolve_breakpoint_path(execute_data, filename, given.source_root);
	const breakpoint_record *registered = nullptr;
	register_snapshot(given.id, &path, line, given.condition, given.expressions, given.callback,
	                  read_max_depth(options), &registered);
	return finish_registration(&path, registered);
}

ZEND_FUNCTION(moorlantern_debugger_add_snapshot)
{
	zend_string *filename = nullptr;
	zend_long line = 0;
	HashTable *options = nullptr;
	/* "Sl|h" */
	ZEND_PARSE_PARAMETERS_START(2, 3)
		Z_PARAM_STR(filename)
		Z_PARAM_LONG(line)
		Z_PARAM_OPTIONAL
		Z_PARAM_ARRAY_HT(options)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
	const size_t memory_before = open_memory_limit_for_agent_call();
	RETVAL_BOOL(add_snapshot(execute_data, filename, line, options, nullptr));
	close_memory_limit_after_registration(memory_before);
}

/* A snapshot of a list registered at once: the entry holds its file and
 * line beside its options. */
bool add_listed_snapshot(zend_execute_data *execute_data, const listed_breakpoint *listed, zval *default_callback)
{
	zend_string *file = listed_string(listed, array_keys.file);
	zend_long line = 0;
	if (file == nullptr || !listed_line(listed, &line)) {
		return false;
	}
	return add_snapshot(execute_data, file, line, listed->entry, default_callback);
}
