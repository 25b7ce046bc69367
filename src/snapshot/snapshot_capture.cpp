/* Capturing a snapshot: the call stack from the breakpoint outward, the
 * locals of the innermost frames and the watch expressions. A frame and a
 * local are captured straight into the arrays the agent receives (see
 * snapshot_delivery.cpp), once; listing then shares them by reference
 * counting. Values are recorded as copies that hold nothing of the
 * application (snapshot_values.cpp). */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "breakpoint/trigger_gate.h"
#include "snapshot/snapshot.h"

#include <cstring>

extern "C" {
#include "ext/spl/php_spl.h"
}

/* The two hexadecimal digits of each byte value. */
static const char hex_pairs[] =
	"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
	"202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"
	"404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f"
	"606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f"
	"808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
	"a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf"
	"c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
	"e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";

/* 16 lowercase hexadecimal digits, zero-padded (as "%016zx" prints). */
static zend_string *hex_id(uint64_t value)
{
	zend_string *id = zend_string_alloc(16, 0);
	char *out = ZSTR_VAL(id);
	for (int i = 14; i >= 0; i -= 2) {
		std::memcpy(out + i, hex_pairs + 2 * (value & 0xff), 2);
		value >>= 8;
	}
	out[16] = '\0';
	return id;
}

/* "id" tells values apart: equal strings have equal ids (a hash computed
 * on our copy), a shared array has one id wherever it is captured (the
 * address of the application's array, which cannot change while the
 * firing runs), an object its object hash. A PHP reference has the id of
 * its value. */
static zend_string *value_id(zval *value, zval *recorded)
{
	switch (Z_TYPE_P(value)) {
		case IS_STRING:
			return hex_id(static_cast<size_t>(recorded_string_hash(recorded)));
		case IS_ARRAY:
			return hex_id(reinterpret_cast<size_t>(Z_ARR_P(value)));
		case IS_OBJECT:
			return php_spl_object_hash(Z_OBJ_P(value));
		default:
			return nullptr;
	}
}

/* The variable a slot holds, read where an indirect slot points; null for
 * one not assigned yet (or unset), which a snapshot leaves out: it has no
 * value, and null would be taken for one. */
static zval *assigned_variable(zval *slot)
{
	while (Z_TYPE_P(slot) == IS_INDIRECT) {
		slot = Z_INDIRECT_P(slot);
	}
	return Z_TYPE_P(slot) == IS_UNDEF ? nullptr : slot;
}

/* The local array of one captured variable: "name", "value" recorded, and
 * "id" for a string, an array or an object. */
static void create_variable(zval *local, zend_string *name, zval *value, detached_copy *copy)
{
	HashTable *entries = new_keyed_array(local, 3);
	mark_detached(entries);
	zval entry;
	ZVAL_STR(&entry, ZSTR_IS_INTERNED(name) ? name : zend_string_init(ZSTR_VAL(name), ZSTR_LEN(name), 0));
	append_new_entry(entries, array_keys.name, &entry);
	detach_value(&entry, value, copy);
	zval *recorded = append_new_entry(entries, array_keys.value, &entry);
	zend_string *id = value_id(Z_ISREF_P(value) ? Z_REFVAL_P(value) : value, recorded);
	if (id != nullptr) {
		ZVAL_STR(&entry, id);
		append_new_entry(entries, array_keys.id, &entry);
	}
}

/* The frame's assigned variables. */
static uint32_t frame_local_count(zend_execute_data *frame)
{
	uint32_t count = 0;
	if (ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) {
		zval *value;
		ZEND_HASH_FOREACH_VAL(frame->symbol_table, value) {
			count += assigned_variable(value) != nullptr ? 1 : 0;
		} ZEND_HASH_FOREACH_END();
		return count;
	}
	const int last = frame->func->op_array.last_var;
	for (int i = 0; i < last; i++) {
		count += assigned_variable(ZEND_CALL_VAR_NUM(frame, i)) != nullptr ? 1 : 0;
	}
	return count;
}

/* From the frame's own symbol table when the engine gave it one (top-level
 * code, functions whose variables were made reachable by name); otherwise
 * from the compiled variables, in their order. Variables not assigned yet
 * are left out. */
static void capture_locals(zend_execute_data *frame, zval *locals, detached_copy *copy)
{
	const uint32_t count = frame_local_count(frame);
	if (count == 0) {
		ZVAL_EMPTY_ARRAY(locals);
		return;
	}
	HashTable *list = new_list(locals, count);
	mark_detached(list);
	zval *value;
	if (!(ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE)) {
		const zend_op_array *code = &frame->func->op_array;
		ZEND_HASH_FILL_PACKED(list) {
			for (int i = 0; i < code->last_var; i++) {
				if ((value = assigned_variable(ZEND_CALL_VAR_NUM(frame, i))) != nullptr) {
					create_variable(__fill_val, code->vars[i], value, copy);
					ZEND_HASH_FILL_NEXT();
				}
			}
		} ZEND_HASH_FILL_END();
		return;
	}
	zend_string *name;
	zend_ulong index;
	zval *slot;
	ZEND_HASH_FILL_PACKED(list) {
		ZEND_HASH_FOREACH_KEY_VAL(frame->symbol_table, index, name, slot) {
			if ((value = assigned_variable(slot)) == nullptr) {
				continue;
			}
			/* Entries with integer keys are named by the key's decimal form. */
			zend_string *key = name != nullptr ? name : zend_long_to_str(static_cast<zend_long>(index));
			create_variable(__fill_val, key, value, copy);
			ZEND_HASH_FILL_NEXT();
			if (name == nullptr) {
				zend_string_release(key);
			}
		} ZEND_HASH_FOREACH_END();
	} ZEND_HASH_FILL_END();
}

/* Frames that are not PHP code (internal functions, among them the trigger
 * call itself) are not recorded. */
static bool is_recorded_frame(zend_execute_data *frame)
{
	return frame->func != nullptr && ZEND_USER_CODE(frame->func->type);
}

/* The frame array: "function" (absent for top-level and evaluated code),
 * "filename", "line" of the call in progress (the trigger call's in the
 * breakpoint's frame) and "locals", an empty list past max_depth. */
static void capture_stackframe(zval *into, zend_execute_data *frame, bool with_locals, detached_copy *copy)
{
	zend_function *function = frame->func;
	HashTable *entries = new_keyed_array(into, 4);
	mark_detached(entries);
	zval entry;
	if (function->common.function_name != nullptr) {
		ZVAL_STR_COPY(&entry, function->common.function_name);
		append_new_entry(entries, array_keys.function, &entry);
	}
	ZVAL_STR_COPY(&entry, function->op_array.filename);
	append_new_entry(entries, array_keys.filename, &entry);
	ZVAL_LONG(&entry, frame->opline != nullptr ? frame->opline->lineno : function->op_array.line_start);
	append_new_entry(entries, array_keys.line, &entry);
	zval *locals = append_new_entry(entries, array_keys.locals, &entry);
	if (with_locals) {
		capture_locals(frame, locals, copy);
	} else {
		ZVAL_EMPTY_ARRAY(locals);
	}
}

/* The first max_depth recorded frames get their locals; 0 gives every frame
 * its locals, a negative depth none. */
static void capture_stackframes(zend_execute_data *trigger_frame, snapshot_record *snapshot, detached_copy *copy)
{
	uint32_t count = 0;
	for (zend_execute_data *frame = trigger_frame; frame != nullptr; frame = frame->prev_execute_data) {
		count += is_recorded_frame(frame) ? 1 : 0;
	}
	if (count == 0) {
		return;
	}
	zval_ptr_dtor(&snapshot->stackframes);
	HashTable *list = new_list(&snapshot->stackframes, count);
	mark_detached(list);
	zend_long recorded = 0;
	ZEND_HASH_FILL_PACKED(list) {
		for (zend_execute_data *frame = trigger_frame; frame != nullptr; frame = frame->prev_execute_data) {
			if (is_recorded_frame(frame)) {
				capture_stackframe(__fill_val, frame,
				                   snapshot->max_depth == 0 || recorded < snapshot->max_depth, copy);
				ZEND_HASH_FILL_NEXT();
				recorded++;
			}
		}
	} ZEND_HASH_FILL_END();
}

/* What an expression raised, or why it failed, under its text. */
static void record_expression_error(snapshot_record *snapshot, zend_string *expression, zend_string *reason)
{
	if (Z_TYPE(snapshot->expression_errors) != IS_ARRAY) {
		array_init(&snapshot->expression_errors);
	}
	zval entry;
	ZVAL_STR(&entry, reason);
	zend_symtable_add_new(Z_ARRVAL(snapshot->expression_errors), expression, &entry);
}

/* An expression that does not compile, or throws, is "ERROR" and leaves no
 * exception behind; the first result of a repeated text stays, recorded as
 * a copy before the result is released. Keyed as PHP keys arrays: a text
 * made of digits ("12") becomes the integer key PHP code looks it up by. */
static void evaluate_expressions(snapshot_record *snapshot, detached_copy *copy)
{
	if (zend_hash_num_elements(snapshot->expressions) == 0) {
		return;
	}
	zval_ptr_dtor(&snapshot->evaluated_expressions);
	array_init_size(&snapshot->evaluated_expressions, zend_hash_num_elements(snapshot->expressions));
	mark_detached(Z_ARRVAL(snapshot->evaluated_expressions));
	zval *expression;
	ZEND_HASH_FOREACH_VAL(snapshot->expressions, expression) {
		zval result;
		zend_string *reason = nullptr;
		if (evaluate_expression(Z_STR_P(expression), nullptr, &result, &reason) == FAILURE) {
			ZVAL_STRINGL(&result, "ERROR", 5);
		}
		HashTable *results = Z_ARRVAL(snapshot->evaluated_expressions);
		if (zend_symtable_find(results, Z_STR_P(expression)) == nullptr) {
			zval recorded;
			forget_seen_values(copy);
			detach_value(&recorded, &result, copy);
			zend_symtable_add_new(results, Z_STR_P(expression), &recorded);
			if (reason != nullptr) {
				record_expression_error(snapshot, Z_STR_P(expression), reason);
			}
		} else if (reason != nullptr) {
			zend_string_release(reason);
		}
		release_temporary(&result);
	} ZEND_HASH_FOREACH_END();
}

static bool capture_snapshot(zend_execute_data *frame, breakpoint_record *record)
{
	snapshot_record *snapshot = snapshot_of(record);
	if (snapshot->fired) {
		return true;
	}
	/* First, so that nothing run during capture captures it again. */
	snapshot->fired = true;
	snapshot->timestamp = current_time();
	detached_copy *copy = &MLDG_SNAPSHOT(copy);
	begin_detached_copy(copy);
	capture_stackframes(frame, snapshot, copy);
	evaluate_expressions(snapshot, copy);
	end_detached_copy(copy);
	const bool evaluated = Z_TYPE(snapshot->expression_errors) != IS_ARRAY;
	deliver_snapshot(snapshot);
	return evaluated;
}

ZEND_FUNCTION(moorlantern_debugger_snapshot)
{
	run_trigger_gate(execute_data, return_value, MLDG_SNAPSHOT(snapshots_by_id), true, capture_snapshot);
}
