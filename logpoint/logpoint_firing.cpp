/* Firing a logpoint: its expressions are evaluated, the template is filled
 * in, and the message goes to the callback or into the request's list. */
#include "core/php_moorlantern_debugger.h"

extern "C" {
#include "zend_smart_str.h"
}

/* The string forms of the expressions' values, by key; an entry stays UNDEF
 * when its expression failed or its value has no string form. */
static zval *evaluate_placeholders(logpoint_record *logpoint, uint32_t *count)
{
	*count = zend_hash_num_elements(logpoint->expressions);
	zval *values = static_cast<zval *>(safe_emalloc(*count == 0 ? 1 : *count, sizeof(zval), 0));
	uint32_t key = 0;
	zval *expression;
	ZEND_HASH_FOREACH_VAL(logpoint->expressions, expression) {
		zval result;
		ZVAL_UNDEF(&values[key]);
		if (evaluate_expression(Z_STR_P(expression), &logpoint->compiled_expressions[key], &result) == SUCCESS) {
			zend_string *text = zval_try_get_string(&result);
			if (text != nullptr) {
				ZVAL_STR(&values[key], text);
			} else {
				discard_exception();
			}
			zval_ptr_dtor(&result);
		}
		key++;
	} ZEND_HASH_FOREACH_END();
	return values;
}

static bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

/* The key whose decimal form is exactly these digits, or -1. */
static zend_long placeholder_key(const char *digits, size_t length, uint32_t count)
{
	if (length == 0 || (length > 1 && digits[0] == '0') || length > 10) {
		return -1;
	}
	uint64_t key = 0;
	for (size_t i = 0; i < length; i++) {
		key = key * 10 + static_cast<uint64_t>(digits[i] - '0');
	}
	return key < count ? static_cast<zend_long>(key) : -1;
}

/* One pass from left to right: "$" and the decimal key of an expression,
 * not preceded by another "$", is replaced by that expression's value,
 * inserted as it is; anything else stays as written. */
static zend_string *fill_template(zend_string *format, zval *values, uint32_t count)
{
	const char *text = ZSTR_VAL(format);
	const size_t length = ZSTR_LEN(format);
	smart_str message = {nullptr, 0};
	size_t i = 0;
	while (i < length) {
		if (text[i] == '$' && i + 1 < length && is_digit(text[i + 1]) && (i == 0 || text[i - 1] != '$')) {
			size_t end = i + 1;
			while (end < length && is_digit(text[end])) {
				end++;
			}
			const zend_long key = placeholder_key(text + i + 1, end - i - 1, count);
			if (key >= 0 && Z_TYPE(values[key]) == IS_STRING) {
				smart_str_append(&message, Z_STR(values[key]));
			} else {
				smart_str_appendl(&message, text + i, end - i);
			}
			i = end;
			continue;
		}
		smart_str_appendc(&message, text[i]);
		i++;
	}
	return smart_str_extract(&message);
}

static zend_result run_logpoint_callback(zval *callback, message_record *message)
{
	zval arguments[3], result;
	ZVAL_STR_COPY(&arguments[0], message->level);
	ZVAL_COPY(&arguments[1], &message->message);
	array_init_size(&arguments[2], 2);
	add_new_string(&arguments[2], array_keys.filename, message->filename);
	add_new_long(&arguments[2], array_keys.line, message->lineno);
	ZVAL_UNDEF(&result);
	const zend_result called = call_user_function(nullptr, nullptr, callback, &result, 3, arguments);
	for (zval &argument : arguments) {
		zval_ptr_dtor(&argument);
	}
	zval_ptr_dtor(&result);
	return called;
}

void fire_logpoint(zend_execute_data *frame, breakpoint_record *record)
{
	logpoint_record *logpoint = logpoint_of(record);
	message_record *message = static_cast<message_record *>(emalloc(sizeof(message_record)));
	message->timestamp = current_time();
	message->filename = zend_string_copy(logpoint->breakpoint.filename);
	message->lineno = logpoint->breakpoint.lineno;
	message->level = zend_string_copy(logpoint->level);

	uint32_t count = 0;
	zval *values = evaluate_placeholders(logpoint, &count);
	ZVAL_STR(&message->message, fill_template(logpoint->format, values, count));
	for (uint32_t i = 0; i < count; i++) {
		zval_ptr_dtor(&values[i]);
	}
	efree(values);

	if (Z_TYPE(logpoint->callback) == IS_NULL) {
		zend_hash_next_index_insert_ptr(MLD_G(collected_messages), message);
		return;
	}
	if (!EG(exception)) {
		report_callback_outcome(run_logpoint_callback(&logpoint->callback, message), "Error running logpoint callback.");
	}
	destroy_message(message);
}

static void message_to_array(zval *array, message_record *message)
{
	array_init_size(array, 5);
	add_new_string(array, array_keys.filename, message->filename);
	add_new_long(array, array_keys.line, message->lineno);
	Z_TRY_ADDREF(message->message);
	add_new_entry(array, array_keys.message, &message->message);
	add_new_long(array, array_keys.timestamp, static_cast<zend_long>(message->timestamp));
	add_new_string(array, array_keys.level, message->level);
}

ZEND_FUNCTION(moorlantern_debugger_logpoint) noexcept
{
	run_trigger_gate(execute_data, return_value, MLD_G(logpoints_by_id), false, fire_logpoint);
}

ZEND_FUNCTION(moorlantern_debugger_list_logpoints) noexcept
{
	/* Arguments are ignored on purpose. */
	array_init(return_value);
	if (MLD_G(collected_messages) == nullptr) {
		return; /* after this module's request end */
	}
	void *message;
	ZEND_HASH_FOREACH_PTR(MLD_G(collected_messages), message) {
		zval array;
		message_to_array(&array, static_cast<message_record *>(message));
		add_next_index_zval(return_value, &array);
	} ZEND_HASH_FOREACH_END();
}
