/* Capturing a snapshot: the call stack from the breakpoint outward, the
 * locals of the innermost frames and the watch expressions. Values are
 * shared by reference counting, never copied. */
#include "core/php_moorlantern_debugger.h"

static void variable_entry_dtor(zval *entry)
{
	destroy_variable(static_cast<variable_record *>(Z_PTR_P(entry)));
}

static variable_record *create_variable(zend_string *name, zval *value)
{
	variable_record *variable = static_cast<variable_record *>(ecalloc(1, sizeof(variable_record)));
	ZVAL_NULL(&variable->value);
	variable->name = ZSTR_IS_INTERNED(name) ? name : zend_string_init(ZSTR_VAL(name), ZSTR_LEN(name), 0);
	while (Z_TYPE_P(value) == IS_INDIRECT) {
		value = Z_INDIRECT_P(value);
		variable->indirect = true;
	}
	/* A compiled variable not assigned yet. */
	if (Z_TYPE_P(value) != IS_UNDEF) {
		ZVAL_COPY(&variable->value, value);
	}
	return variable;
}

/* From the frame's own symbol table when the engine gave it one (top-level
 * code, functions whose variables were made reachable by name); otherwise
 * from the compiled variables, in their order, one not assigned yet as
 * null. */
static void capture_locals(zend_execute_data *frame, stackframe_record *record)
{
	if (!(ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE)) {
		const zend_op_array *code = &frame->func->op_array;
		for (int i = 0; i < code->last_var; i++) {
			zend_hash_next_index_insert_ptr(record->locals, create_variable(code->vars[i], ZEND_CALL_VAR_NUM(frame, i)));
		}
		return;
	}
	zend_string *name;
	zend_ulong index;
	zval *value;
	ZEND_HASH_FOREACH_KEY_VAL(frame->symbol_table, index, name, value) {
		/* Entries with integer keys are named by the key's decimal form. */
		zend_string *key = name != nullptr ? name : zend_long_to_str(static_cast<zend_long>(index));
		zend_hash_next_index_insert_ptr(record->locals, create_variable(key, value));
		if (name == nullptr) {
			zend_string_release(key);
		}
	} ZEND_HASH_FOREACH_END();
}

static uint32_t frame_local_count(zend_execute_data *frame)
{
	return (ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) ? zend_hash_num_elements(frame->symbol_table)
		: static_cast<uint32_t>(frame->func->op_array.last_var);
}

/* Frames that are not PHP code (internal functions, among them the trigger
 * call itself) are not recorded. */
static stackframe_record *capture_stackframe(zend_execute_data *frame, bool with_locals)
{
	zend_function *function = frame->func;
	if (function == nullptr || !ZEND_USER_CODE(function->type)) {
		return nullptr;
	}
	stackframe_record *record = static_cast<stackframe_record *>(ecalloc(1, sizeof(stackframe_record)));
	/* Frames past max_depth keep no table at all: their list is empty. */
	record->locals = with_locals ? new_request_table(frame_local_count(frame), variable_entry_dtor) : nullptr;
	if (function->common.function_name != nullptr) {
		record->function_name = zend_string_copy(function->common.function_name);
	}
	record->filename = zend_string_copy(function->op_array.filename);
	record->lineno = frame->opline != nullptr ? frame->opline->lineno : function->op_array.line_start;
	if (with_locals) {
		capture_locals(frame, record);
	}
	return record;
}

/* The first max_depth recorded frames get their locals; 0 gives every frame
 * its locals, a negative depth none. */
static void capture_stackframes(zend_execute_data *trigger_frame, snapshot_record *snapshot)
{
	zend_long recorded = 0;
	for (zend_execute_data *frame = trigger_frame; frame != nullptr; frame = frame->prev_execute_data) {
		const bool with_locals = snapshot->max_depth == 0 || recorded < snapshot->max_depth;
		stackframe_record *record = capture_stackframe(frame, with_locals);
		if (record != nullptr) {
			zend_hash_next_index_insert_ptr(snapshot->stackframes, record);
			recorded++;
		}
	}
}

/* An expression that does not compile, or throws, is "ERROR" and leaves no
 * exception behind; the first result of a repeated text stays. */
static void evaluate_expressions(snapshot_record *snapshot)
{
	zval *expression;
	ZEND_HASH_FOREACH_VAL(snapshot->expressions, expression) {
		zval result;
		if (evaluate_expression(Z_STR_P(expression), nullptr, &result) == FAILURE) {
			ZVAL_STRINGL(&result, "ERROR", 5);
		}
		if (zend_hash_add(snapshot->evaluated_expressions, Z_STR_P(expression), &result) == nullptr) {
			zval_ptr_dtor(&result);
		}
	} ZEND_HASH_FOREACH_END();
}

void capture_snapshot(zend_execute_data *frame, breakpoint_record *record)
{
	snapshot_record *snapshot = snapshot_of(record);
	if (snapshot->fired) {
		return;
	}
	/* First, so that nothing run during capture captures it again. */
	snapshot->fired = true;
	capture_stackframes(frame, snapshot);
	evaluate_expressions(snapshot);
	deliver_snapshot(snapshot);
}
