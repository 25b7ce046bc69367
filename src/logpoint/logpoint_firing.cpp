/* Firing a logpoint: its expressions are evaluated, the template is filled
 * in, and the message goes to the callback or into the request's list. */
#include "breakpoint/breakpoint.h"
#include "logpoint/logpoint.h"
#include "module_globals.h"
#include "breakpoint/trigger_gate.h"

#include <cstring>

/* The text of a value in a message, made without running any code of the
 * application and without raising anything: strings as they are, numbers
 * as PHP writes them, "null", "true" and "false" (PHP's own conversion
 * gives nothing for two of them, which a reader cannot see), an array "Array", an enum case
 * "Class::Case", another object its class name, a resource as PHP names it
 * ("Resource id #5"). A __toString() method is not called. */
static zend_string *message_text(zval *value)
{
	ZVAL_DEREF(value);
	switch (Z_TYPE_P(value)) {
		case IS_STRING:
			return zend_string_copy(Z_STR_P(value));
		case IS_NULL:
			return ZSTR_KNOWN(ZEND_STR_NULL_LOWERCASE);
		case IS_FALSE:
			return ZSTR_KNOWN(ZEND_STR_FALSE);
		case IS_TRUE:
			return ZSTR_KNOWN(ZEND_STR_TRUE);
		case IS_ARRAY:
			return ZSTR_KNOWN(ZEND_STR_ARRAY_CAPITALIZED);
		case IS_OBJECT: {
			zend_object *object = Z_OBJ_P(value);
			if (object->ce->ce_flags & ZEND_ACC_ENUM) {
				zval *name = OBJ_PROP_NUM(object, 0); /* an enum case's "name" */
				if (Z_TYPE_P(name) == IS_STRING) {
					return zend_string_concat3(ZSTR_VAL(object->ce->name),
					                           ZSTR_LEN(object->ce->name), "::", 2,
					                           Z_STRVAL_P(name), Z_STRLEN_P(name));
				}
			}
			return zend_string_copy(object->ce->name);
		}
		default: /* numbers and resources convert without a message */
			return zval_get_string_func(value);
	}
}

/* The text of each expression's value, by key; an entry stays UNDEF when its
 * expression failed. What an expression raised, or why it failed, goes
 * into `errors` under its key. */
static zval *evaluate_placeholders(logpoint_record *logpoint, uint32_t *count, zval *errors)
{
	*count = zend_hash_num_elements(logpoint->expressions);
	zval *values = static_cast<zval *>(safe_emalloc(*count == 0 ? 1 : *count, sizeof(zval), 0));
	uint32_t key = 0;
	zval *expression;
	ZEND_HASH_FOREACH_VAL(logpoint->expressions, expression) {
		zval result;
		zend_string *reason = nullptr;
		ZVAL_UNDEF(&values[key]);
		if (evaluate_expression(Z_STR_P(expression), &logpoint->compiled_expressions[key], &result, &reason)
		    == SUCCESS) {
			ZVAL_STR(&values[key], message_text(&result));
			release_temporary(&result);
		}
		if (reason != nullptr) {
			if (Z_TYPE_P(errors) == IS_UNDEF) {
				array_init(errors);
			}
			add_index_str(errors, key, reason);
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

/* Where the piece starting at text[at] ends, and the key of the expression
 * when it is a placeholder ("$" and digits, not preceded by another "$",
 * naming an expression by its decimal key), else -1 for text kept as
 * written up to the next "$". */
static size_t next_piece(const char *text, size_t length, size_t at, uint32_t count, int32_t *key)
{
	*key = -1;
	if (text[at] == '$' && at + 1 < length && is_digit(text[at + 1]) && (at == 0 || text[at - 1] != '$')) {
		size_t stop = at + 1;
		while (stop < length && is_digit(text[stop])) {
			stop++;
		}
		*key = static_cast<int32_t>(placeholder_key(text + at + 1, stop - at - 1, count));
		return stop;
	}
	size_t stop = at + 1;
	while (stop < length && text[stop] != '$') {
		stop++;
	}
	return stop;
}

/* The template taken apart once: it and the number of expressions are the
 * same at every firing. */
static void split_template(logpoint_record *logpoint, uint32_t count)
{
	const char *text = ZSTR_VAL(logpoint->format);
	const size_t length = ZSTR_LEN(logpoint->format);
	uint32_t pieces = 0;
	int32_t key;
	for (size_t at = 0; at < length; pieces++) {
		at = next_piece(text, length, at, count, &key);
	}
	logpoint->pieces =
		static_cast<template_piece *>(safe_emalloc(pieces == 0 ? 1 : pieces, sizeof(template_piece), 0));
	logpoint->piece_count = pieces;
	uint32_t i = 0;
	for (size_t at = 0; at < length; i++) {
		const size_t end = next_piece(text, length, at, count, &key);
		logpoint->pieces[i] = {static_cast<uint32_t>(at), static_cast<uint32_t>(end - at), key};
		at = end;
	}
}

static inline void copy_bytes(char *to, const char *from, size_t size)
{
	/* pieces are mostly a few bytes long */
	if (size <= 16) {
		for (size_t i = 0; i < size; i++) {
			to[i] = from[i];
		}
	} else {
		std::memcpy(to, from, size);
	}
}

/* One pass from left to right: "$" and the decimal key of an expression,
 * not preceded by another "$", is replaced by that expression's value,
 * inserted as it is; anything else stays as written (also a placeholder
 * whose expression has no string form). */
static zend_string *fill_template(logpoint_record *logpoint, zval *values, uint32_t count)
{
	if (logpoint->pieces == nullptr) {
		split_template(logpoint, count);
	}
	const char *text = ZSTR_VAL(logpoint->format);
	const template_piece *pieces = logpoint->pieces;
	size_t total = 0;
	for (uint32_t i = 0; i < logpoint->piece_count; i++) {
		const int32_t key = pieces[i].key;
		total += key >= 0 && Z_TYPE(values[key]) == IS_STRING ? Z_STRLEN(values[key]) : pieces[i].length;
	}
	zend_string *message = zend_string_alloc(total, 0);
	char *out = ZSTR_VAL(message);
	for (uint32_t i = 0; i < logpoint->piece_count; i++) {
		const int32_t key = pieces[i].key;
		if (key >= 0 && Z_TYPE(values[key]) == IS_STRING) {
			copy_bytes(out, Z_STRVAL(values[key]), Z_STRLEN(values[key]));
			out += Z_STRLEN(values[key]);
		} else {
			copy_bytes(out, text + pieces[i].start, pieces[i].length);
			out += pieces[i].length;
		}
	}
	*out = '\0';
	return message;
}

/* "expressionErrors", only when an expression raised something. */
static void add_expression_errors(zval *array, message_record *message)
{
	if (Z_TYPE(message->expression_errors) != IS_UNDEF) {
		Z_ADDREF(message->expression_errors);
		add_new_entry(array, array_keys.expression_errors, &message->expression_errors);
	}
}

/* The context names the logpoint, so that one callback can serve many. */
static zend_result run_logpoint_callback(zval *callback, zend_string *id, message_record *message)
{
	zval arguments[3], result;
	ZVAL_STR_COPY(&arguments[0], message->level);
	ZVAL_COPY(&arguments[1], &message->message);
	array_init_size(&arguments[2], 5);
	add_new_string(&arguments[2], array_keys.filename, message->filename);
	add_new_long(&arguments[2], array_keys.line, message->lineno);
	add_new_double(&arguments[2], array_keys.timestamp, message->timestamp);
	add_new_string(&arguments[2], array_keys.id, id);
	add_expression_errors(&arguments[2], message);
	ZVAL_UNDEF(&result);
	const zend_result called = call_agent_callback(callback, &result, 3, arguments);
	for (zval &argument : arguments) {
		zval_ptr_dtor(&argument);
	}
	zval_ptr_dtor(&result);
	return called;
}

static bool fire_logpoint(zend_execute_data *frame, breakpoint_record *record)
{
	logpoint_record *logpoint = logpoint_of(record);
	message_record *message = static_cast<message_record *>(emalloc(sizeof(message_record)));
	message->timestamp = current_time();
	message->filename = zend_string_copy(logpoint->breakpoint.registered_path);
	message->lineno = logpoint->breakpoint.lineno;
	message->level = zend_string_copy(logpoint->level);

	uint32_t count = 0;
	ZVAL_UNDEF(&message->expression_errors);
	zval *values = evaluate_placeholders(logpoint, &count, &message->expression_errors);
	ZVAL_STR(&message->message, fill_template(logpoint, values, count));
	for (uint32_t i = 0; i < count; i++) {
		zval_ptr_dtor(&values[i]);
	}
	efree(values);
	const bool evaluated = Z_TYPE(message->expression_errors) == IS_UNDEF;

	if (Z_TYPE(logpoint->callback) == IS_NULL) {
		zend_hash_next_index_insert_ptr(MLDG_LOGPOINT(collected_messages), message);
		return evaluated;
	}
	if (!EG(exception)) {
		report_callback_outcome(run_logpoint_callback(&logpoint->callback, logpoint->breakpoint.id, message),
		                        "Error running logpoint callback.");
	}
	destroy_message(message);
	return evaluated;
}

static void message_to_array(zval *array, message_record *message)
{
	array_init_size(array, 6);
	add_new_string(array, array_keys.filename, message->filename);
	add_new_long(array, array_keys.line, message->lineno);
	Z_TRY_ADDREF(message->message);
	add_new_entry(array, array_keys.message, &message->message);
	add_new_long(array, array_keys.timestamp, static_cast<zend_long>(message->timestamp));
	add_new_string(array, array_keys.level, message->level);
	add_expression_errors(array, message);
}

ZEND_FUNCTION(moorlantern_debugger_logpoint)
{
	run_trigger_gate(execute_data, return_value, MLDG_LOGPOINT(logpoints_by_id), false, fire_logpoint);
}

/* The collected messages, as a list of message arrays. */
void list_collected_messages(zval *list)
{
	array_init(list);
	if (MLDG_LOGPOINT(collected_messages) == nullptr) {
		return; /* after this module's request end */
	}
	void *message;
	ZEND_HASH_FOREACH_PTR(MLDG_LOGPOINT(collected_messages), message) {
		zval array;
		message_to_array(&array, static_cast<message_record *>(message));
		add_next_index_zval(list, &array);
	} ZEND_HASH_FOREACH_END();
}

ZEND_FUNCTION(moorlantern_debugger_list_logpoints)
{
	/* Arguments are ignored on purpose. */
	const size_t memory_before = open_memory_limit_for_agent_call();
	list_collected_messages(return_value);
	close_memory_limit_after_agent_call(memory_before);
}
