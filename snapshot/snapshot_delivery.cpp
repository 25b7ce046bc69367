/* Handing captured snapshots to the agent: at once to the snapshot's
 * callback, or collected for moorlantern_debugger_list_snapshots(). Every
 * array handed out holds references of its own, so PHP code may keep or
 * change it without touching the records; a captured PHP reference, though,
 * stays a reference to the application's variable. */
#include "core/php_moorlantern_debugger.h"

extern "C" {
#include "ext/spl/php_spl.h"
}

/* 16 lowercase hexadecimal digits, zero-padded (as "%016zx" prints). */
static zend_string *hex_id(size_t value)
{
	static const char digits[] = "0123456789abcdef";
	zend_string *id = zend_string_alloc(16, 0);
	for (int i = 15; i >= 0; i--) {
		ZSTR_VAL(id)[i] = digits[value & 0xf];
		value >>= 4;
	}
	ZSTR_VAL(id)[16] = '\0';
	return id;
}

static void add_new_id(zval *local, zend_string *id)
{
	zval entry;
	ZVAL_STR(&entry, id);
	add_new_entry(local, array_keys.id, &entry);
}

/* "id" tells values apart: equal strings have equal ids, a shared array
 * has one id wherever it is captured, an object its object hash. */
static void add_value_id(zval *local, zval *value)
{
	switch (Z_TYPE_P(value)) {
		case IS_STRING:
			add_new_id(local, hex_id(static_cast<size_t>(zend_string_hash_val(Z_STR_P(value)))));
			break;
		case IS_ARRAY:
			add_new_id(local, hex_id(reinterpret_cast<size_t>(Z_ARR_P(value))));
			break;
		case IS_OBJECT:
			add_new_id(local, php_spl_object_hash(Z_OBJ_P(value)));
			break;
		default:
			break;
	}
}

static void variable_to_array(zval *local, variable_record *variable)
{
	array_init_size(local, 3);
	add_new_string(local, array_keys.name, variable->name);
	Z_TRY_ADDREF(variable->value);
	add_new_entry(local, array_keys.value, &variable->value);
	add_value_id(local, &variable->value);
}

static void stackframes_to_array(zval *frames, snapshot_record *snapshot)
{
	array_init_size(frames, zend_hash_num_elements(snapshot->stackframes));
	void *entry;
	ZEND_HASH_FOREACH_PTR(snapshot->stackframes, entry) {
		stackframe_record *record = static_cast<stackframe_record *>(entry);
		zval frame, locals;
		array_init_size(&frame, 4);
		if (record->function_name != nullptr) {
			add_new_string(&frame, array_keys.function, record->function_name);
		}
		add_new_string(&frame, array_keys.filename, record->filename);
		add_new_long(&frame, array_keys.line, record->lineno);
		if (record->locals == nullptr || zend_hash_num_elements(record->locals) == 0) {
			ZVAL_EMPTY_ARRAY(&locals);
		} else {
			array_init_size(&locals, zend_hash_num_elements(record->locals));
			void *variable;
			ZEND_HASH_FOREACH_PTR(record->locals, variable) {
				zval local;
				variable_to_array(&local, static_cast<variable_record *>(variable));
				add_next_index_zval(&locals, &local);
			} ZEND_HASH_FOREACH_END();
		}
		add_new_entry(&frame, array_keys.locals, &locals);
		add_next_index_zval(frames, &frame);
	} ZEND_HASH_FOREACH_END();
}

static void snapshot_to_array(zval *array, snapshot_record *snapshot)
{
	zval frames, expressions;
	array_init_size(array, 3);
	add_new_string(array, array_keys.id, snapshot->breakpoint.id);
	stackframes_to_array(&frames, snapshot);
	add_new_entry(array, array_keys.stackframes, &frames);
	/* Keyed as PHP keys arrays: a text made of digits ("12") becomes the
	 * integer key PHP code looks it up by. */
	if (zend_hash_num_elements(snapshot->evaluated_expressions) == 0) {
		ZVAL_EMPTY_ARRAY(&expressions);
	} else {
		array_init_size(&expressions, zend_hash_num_elements(snapshot->evaluated_expressions));
		zend_string *text;
		zval *value;
		ZEND_HASH_FOREACH_STR_KEY_VAL(snapshot->evaluated_expressions, text, value) {
			Z_TRY_ADDREF_P(value);
			zend_symtable_update(Z_ARRVAL(expressions), text, value);
		} ZEND_HASH_FOREACH_END();
	}
	add_new_entry(array, array_keys.evaluated_expressions, &expressions);
}

static zend_result run_snapshot_callback(zval *callback, snapshot_record *snapshot)
{
	zval argument, result;
	snapshot_to_array(&argument, snapshot);
	ZVAL_UNDEF(&result);
	const zend_result called = call_user_function(nullptr, nullptr, callback, &result, 1, &argument);
	zval_ptr_dtor(&argument);
	zval_ptr_dtor(&result);
	return called;
}

void deliver_snapshot(snapshot_record *snapshot)
{
	if (Z_TYPE(snapshot->callback) == IS_NULL) {
		zend_hash_update_ptr(MLD_G(collected_snapshots), snapshot->breakpoint.id, snapshot);
		return;
	}
	if (EG(exception)) {
		return; /* the request is exiting: no agent code runs any more */
	}
	report_callback_outcome(run_snapshot_callback(&snapshot->callback, snapshot), "Error running snapshot callback.");
}

ZEND_FUNCTION(moorlantern_debugger_list_snapshots) noexcept
{
	/* Arguments are ignored on purpose. */
	array_init(return_value);
	if (MLD_G(collected_snapshots) == nullptr) {
		return; /* after this module's request end */
	}
	void *snapshot;
	ZEND_HASH_FOREACH_PTR(MLD_G(collected_snapshots), snapshot) {
		zval array;
		snapshot_to_array(&array, static_cast<snapshot_record *>(snapshot));
		add_next_index_zval(return_value, &array);
	} ZEND_HASH_FOREACH_END();
}
