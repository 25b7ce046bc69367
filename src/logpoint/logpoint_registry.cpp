/* The logpoints registered in this request and the messages they
 * produced. */
#include "breakpoint/breakpoint.h"
#include "logpoint/logpoint.h"
#include "module_globals.h"

// Keeps the logpoints of one request and the messages they produced, in tables made at request
// start and freed at request end. A registration, whether from the PHP function or from an entry
// of a list, goes through add_logpoint, which reads the options, resolves the path and has
// register_logpoint build and file the record. The table by id owns the records and the table by
// file only leads to them, so the file table is emptied first wherever both are. Ending a unit of
// work empties the messages but keeps the tables themselves usable.
static void destroy_logpoint(logpoint_record *logpoint);

// Taking an entry out of the table by id frees its record. The record is filed as
// &logpoint->breakpoint but cast here to the whole logpoint, so breakpoint must stay its first
// member.
static void logpoint_entry_dtor(zval *entry)
{
	destroy_logpoint(static_cast<logpoint_record *>(Z_PTR_P(entry)));
}

static void message_entry_dtor(zval *entry)
{
	destroy_message(static_cast<message_record *>(Z_PTR_P(entry)));
}

void logpoints_request_init()
{
	// The destructor given to a table decides what it owns: records here, messages in
	// collected_messages, and only its own entries in the table by file.
	MLDG_LOGPOINT(logpoints_by_id) = new_request_table(16, logpoint_entry_dtor);
	MLDG_LOGPOINT(logpoints_by_file) = new_request_table(16, free_request_table_entry);
	MLDG_LOGPOINT(collected_messages) = new_request_table(16, message_entry_dtor);
}

/* The lists go before the records they point to, the records last. */
void logpoints_request_shutdown()
{
	free_request_table(&MLDG_LOGPOINT(collected_messages));
	free_request_table(&MLDG_LOGPOINT(logpoints_by_file));
	free_request_table(&MLDG_LOGPOINT(logpoints_by_id));
}

/* The end of a unit of work (moorlantern_debugger_end_unit()): the
 * collected messages were listed and go, and the counts start again; or
 * every logpoint is removed. */
void logpoints_end_unit(bool keep_breakpoints)
{
	zend_hash_clean(MLDG_LOGPOINT(collected_messages));
	HashTable *by_id = MLDG_LOGPOINT(logpoints_by_id);
	if (!keep_breakpoints) {
		zend_hash_clean(MLDG_LOGPOINT(logpoints_by_file));
		zend_hash_clean(by_id);
		return;
	}
	// Dropping comes first, so that the counts are reset on the records that remain.
	drop_replaced_breakpoints(by_id);
	reset_breakpoint_counts(by_id);
}

// Also runs on a half-built record when register_logpoint is refused its statements, so the fields
// released without a test must be set before that point.
static void destroy_logpoint(logpoint_record *logpoint)
{
	release_breakpoint_fields(&logpoint->breakpoint);
	if (logpoint->compiled_expressions != nullptr) {
		// The count comes from the expressions table, which therefore has to outlive this loop.
		const uint32_t count = zend_hash_num_elements(logpoint->expressions);
		for (uint32_t i = 0; i < count; i++) {
			release_compiled_code(&logpoint->compiled_expressions[i]);
		}
		efree(logpoint->compiled_expressions);
	}
	if (logpoint->pieces != nullptr) {
		efree(logpoint->pieces);
	}
	zend_string_release(logpoint->level);
	zend_string_release(logpoint->format);
	free_request_table(&logpoint->expressions);
	zval_ptr_dtor(&logpoint->callback);
	efree(logpoint);
}

void destroy_message(message_record *message)
{
	zend_string_release(message->filename);
	zend_string_release(message->level);
	zval_ptr_dtor(&message->message);
	zval_ptr_dtor(&message->expression_errors);
	efree(message);
}

static zend_result register_logpoint(zend_string *id, const breakpoint_path *path, zend_long line, zend_string *level,
                                     zend_string *condition, zend_string *format, HashTable *expressions,
                                     zval *callback, const breakpoint_record **registered)
{
	// Nothing has been allocated yet, so a refused id needs no cleanup.
	zend_string *own_id = take_breakpoint_id(id);
	if (own_id == nullptr) {
		return FAILURE;
	}
	// The zeroed memory leaves compiled_expressions and pieces null, which is how destroy_logpoint
	// knows to skip them.
	logpoint_record *logpoint = static_cast<logpoint_record *>(ecalloc(1, sizeof(logpoint_record)));
	init_breakpoint_fields(&logpoint->breakpoint, LOGPOINT_KIND, own_id, path, line);
	logpoint->level = zend_string_copy(level);
	logpoint->format = zend_string_copy(format);
	ZVAL_NULL(&logpoint->callback);
	logpoint->expressions = new_request_table(4, ZVAL_PTR_DTOR);
	if (accept_statements(&logpoint->breakpoint, condition, expressions, logpoint->expressions) == FAILURE) {
		destroy_logpoint(logpoint);
		return FAILURE;
	}
	if (callback != nullptr) {
		ZVAL_COPY(&logpoint->callback, callback);
	}
	// The extra slot keeps the allocation from being empty when there are no expressions. Three
	// expressions give four zeroed slots, of which destroy_logpoint releases the first three.
	logpoint->compiled_expressions = static_cast<compiled_code *>(
		ecalloc(zend_hash_num_elements(logpoint->expressions) + 1, sizeof(compiled_code)));
	// From here the table by id owns the record, and it must no longer be destroyed directly.
	file_breakpoint(MLDG_LOGPOINT(logpoints_by_id), MLDG_LOGPOINT(logpoints_by_file), &logpoint->breakpoint);
	*registered = &logpoint->breakpoint;
	return SUCCESS;
}

/* default_callback: the callback of a logpoint whose options name none. */
static bool add_logpoint(zend_execute_data *execute_data, zend_string *filename, zend_long line, zend_string *level,
                         zend_string *format, HashTable *options, zval *default_callback)
{
	breakpoint_options given;
	if (begin_registration(MLDG_LOGPOINT(logpoints_by_id), filename, options, &given) == FAILURE) {
		return false;
	}
	if (given.callback == nullptr) {
		given.callback = default_callback;
	}
	breakpoint_path path = resolve_breakpoint_path(execute_data, filename, given.source_root);
	const breakpoint_record *registered = nullptr;
	// The result is not read: on failure registered stays null, and finish_registration receives
	// that together with the path.
	register_logpoint(given.id, &path, line, level, given.condition, format, given.expressions, given.callback,
	                  &registered);
	return finish_registration(&path, registered);
}

ZEND_FUNCTION(moorlantern_debugger_add_logpoint)
{
	zend_string *filename = nullptr;
	zend_long line = 0;
	zend_string *level = nullptr;
	zend_string *format = nullptr;
	HashTable *options = nullptr;
	/* "SlSS|h" */
	ZEND_PARSE_PARAMETERS_START(4, 5)
		Z_PARAM_STR(filename)
		Z_PARAM_LONG(line)
		Z_PARAM_STR(level)
		Z_PARAM_STR(format)
		Z_PARAM_OPTIONAL
		Z_PARAM_ARRAY_HT(options)
	ZEND_PARSE_PARAMETERS_END_EX(RETURN_FALSE);
	// Opened only after the arguments parsed, since a parse failure returns at once and would skip
	// the matching close.
	const size_t memory_before = open_memory_limit_for_agent_call();
	RETVAL_BOOL(add_logpoint(execute_data, filename, line, level, format, options, nullptr));
	close_memory_limit_after_registration(memory_before);
}

/* A logpoint of a list registered at once: the entry holds its file, line,
 * level and format beside its options. */
bool add_listed_logpoint(zend_execute_data *execute_data, const listed_breakpoint *listed, zval *default_callback)
{
	zend_string *file = listed_string(listed, array_keys.file);
	zend_long line = 0;
	if (file == nullptr || !listed_line(listed, &line)) {
		return false;
	}
	zend_string *level = listed_string(listed, array_keys.level);
	// A missing level leaves format null too, so the one test below covers both.
	zend_string *format = level != nullptr ? listed_string(listed, array_keys.format) : nullptr;
	if (format == nullptr) {
		return false;
	}
	// The entry itself serves as the options array, so its option keys sit beside "file" and
	// "line".
	return add_logpoint(execute_data, file, line, level, format, listed->entry, default_callback);
}
