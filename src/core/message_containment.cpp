/* Errors the engine raises while the debugger works. The engine hands every
 * error to one process-wide function (zend_error_cb); this module puts its
 * own in front once, at module start. Outside the debugger's work it passes
 * everything on unchanged. Inside, errors below a fatal one are kept from
 * the application (not shown, not logged, not in error_get_last(), not
 * passed to its handler, which is set aside meanwhile) and the first one is
 * kept for the agent. Fatal errors take the engine's way: the request ends
 * as it would have. */
#include "core/core.h"
#include "module_globals.h"

#include <cstring>

static void (*engine_error_cb)(int type, zend_string *filename, const uint32_t lineno, zend_string *message);

static const char *error_kind(int type)
{
	switch (type & E_ALL) {
		case E_DEPRECATED:
		case E_USER_DEPRECATED:
			return "Deprecated";
		case E_NOTICE:
		case E_USER_NOTICE:
			return "Notice";
		case E_STRICT:
			return "Strict Standards";
		default:
			return "Warning";
	}
}

static void contained_error_cb(int type, zend_string *filename, const uint32_t lineno, zend_string *message)
{
	error_containment *containment = MLDG_CORE(containment);
	if (containment == nullptr || (type & E_FATAL_ERRORS)) {
		zend_string *corrected = correct_memory_limit_message(type, message);
		engine_error_cb(type, filename, lineno, corrected != nullptr ? corrected : message);
		if (corrected != nullptr) {
			zend_string_release(corrected);
		}
		return;
	}
	if (containment->first_message == nullptr) {
		containment->first_message = zend_strpprintf(0, "%s: %s", error_kind(type), ZSTR_VAL(message));
	}
}

void engine_errors_module_init()
{
	engine_error_cb = zend_error_cb;
	zend_error_cb = contained_error_cb;
}

void engine_errors_module_shutdown()
{
	if (zend_error_cb == contained_error_cb) {
		zend_error_cb = engine_error_cb;
	}
}

void contain_errors(error_containment *containment)
{
	containment->outer = MLDG_CORE(containment);
	containment->first_message = nullptr;
	ZVAL_COPY_VALUE(&containment->held_error_handler, &EG(user_error_handler));
	ZVAL_UNDEF(&EG(user_error_handler));
	MLDG_CORE(containment) = containment;
}

void end_error_containment(error_containment *containment)
{
	MLDG_CORE(containment) = containment->outer;
	zval_ptr_dtor(&EG(user_error_handler)); /* none can have been set meanwhile */
	ZVAL_COPY_VALUE(&EG(user_error_handler), &containment->held_error_handler);
}

void discard_contained_errors(error_containment *containment)
{
	end_error_containment(containment);
	if (containment->first_message != nullptr) {
		zend_string_release(containment->first_message);
		containment->first_message = nullptr;
	}
}

/* "Class: message", read from the exception's own property slot (the
 * engine's base classes declare it), so that no code of a subclass runs. */
zend_string *describe_exception(zend_object *exception)
{
	zend_class_entry *base =
		instanceof_function(exception->ce, zend_ce_exception) ? zend_ce_exception : zend_ce_error;
	const zend_property_info *info = static_cast<zend_property_info *>(
		zend_hash_find_ptr(&base->properties_info, ZSTR_KNOWN(ZEND_STR_MESSAGE)));
	const char *text = "";
	if (info != nullptr && !(info->flags & ZEND_ACC_STATIC)) {
		zval *slot = OBJ_PROP(exception, info->offset);
		ZVAL_DEREF(slot);
		if (Z_TYPE_P(slot) == IS_STRING) {
			text = Z_STRVAL_P(slot);
		}
	}
	return zend_strpprintf(0, "%s: %s", ZSTR_VAL(exception->ce->name), text);
}
