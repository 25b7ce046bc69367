/* Running a condition or expression in the scope of the code that reached
 * a breakpoint, as eval would run it there: the direct form first, the
 * compiled code otherwise. Nothing it throws reaches the application. */
#include "statement/statement.h"

/* Exceptions raised by what the debugger runs never reach the application;
 * exit() (and the engine's own unwinding of a fatal error) does, so that the
 * request ends as it would without the debugger. */
void discard_exception()
{
	zend_object *exception = EG(exception);
	if (exception != nullptr && !zend_is_unwind_exit(exception) && !zend_is_graceful_exit(exception)) {
		zend_clear_exception();
	}
}

static bool has_symbol_table(zend_execute_data *frame)
{
	return frame != nullptr && (ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE);
}

/* Code run in a frame's scope gives the frame a symbol table, as eval does.
 * The opcode cache's JIT ends the frames of functions without eval,
 * compact() and the like without looking for one, so a table added here
 * would never be freed: it is taken off again once the code has run. Its
 * entries only point at the frame's variables, which keep their values. */
static void drop_added_symbol_table(zend_execute_data *frame, bool had_table)
{
	if (had_table || !has_symbol_table(frame)) {
		return;
	}
	HashTable *table = frame->symbol_table;
	ZEND_DEL_CALL_FLAG(frame, ZEND_CALL_HAS_SYMBOL_TABLE);
	frame->symbol_table = nullptr;
	/* Back into the engine's cache of symbol tables, as a frame's own table
	 * goes when the frame ends. */
	if (EG(symtable_cache_ptr) < EG(symtable_cache_limit)) {
		zend_symtable_clean(table);
		*(EG(symtable_cache_ptr)++) = table;
	} else {
		zend_array_destroy(table);
	}
}

/* The compiled code of a condition whose direct form gave no answer, in the
 * scope of the code that reached the breakpoint. Nothing it throws reaches
 * the application. */
bool evaluate_compiled_condition(zend_string *condition, compiled_code *code)
{
	zval result;
	zend_execute_data *frame = breakpoint_scope_frame();
	const bool had_table = has_symbol_table(frame);
	const zend_result ran = run_compiled(code, condition, "conditional", &result);
	drop_added_symbol_table(frame, had_table);
	if (ran == FAILURE) {
		discard_exception();
		if (!EG(exception)) {
			php_error_docref(nullptr, E_WARNING, "Failed to execute conditional.");
		}
		return false;
	}
	if (EG(exception)) {
		discard_exception();
		zval_ptr_dtor(&result);
		return false;
	}
	const bool met = i_zend_is_true(&result);
	zval_ptr_dtor(&result);
	return met;
}

/* A watch expression or logpoint expression, in the breakpoint's scope,
 * compiled for this hit alone or kept in `code`. One that does not compile,
 * or throws, fails and leaves no exception behind. */
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result)
{
	if (EG(exception)) {
		/* the request is exiting */
		ZVAL_UNDEF(result);
		return FAILURE;
	}
	if (code != nullptr && code->direct != nullptr && evaluate_directly(code->direct, result)) {
		return SUCCESS;
	}
	zend_execute_data *frame = breakpoint_scope_frame();
	const bool had_table = has_symbol_table(frame);
	const zend_result evaluated = code != nullptr
		? run_compiled(code, expression, "expression evaluation", result)
		: zend_eval_string(ZSTR_VAL(expression), result, "expression evaluation");
	drop_added_symbol_table(frame, had_table);
	if (evaluated == SUCCESS && !EG(exception)) {
		return SUCCESS;
	}
	if (evaluated == SUCCESS) {
		zval_ptr_dtor(result);
	}
	discard_exception();
	ZVAL_UNDEF(result);
	return FAILURE;
}
