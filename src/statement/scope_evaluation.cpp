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

/* False when the engine bailed out (a fatal error) while the code ran. */
static bool run_to_end(compiled_code *code, zend_string *text, const char *description, zval *result, zend_result *ran)
{
	bool bailed_out = false;
	zend_try {
		*ran = code != nullptr ? run_compiled(code, text, description, result)
				       : zend_eval_string(ZSTR_VAL(text), result, description);
	} zend_catch {
		bailed_out = true;
	} zend_end_try();
	return !bailed_out;
}

/* The code run in the breakpoint's scope, with what it raises kept from
 * the application: a fatal error still ends the request, once the
 * application's error handler is back. */
static zend_result run_contained(compiled_code *code, zend_string *text, const char *description, zval *result,
                                 error_containment *contained)
{
	zend_execute_data *frame = breakpoint_scope_frame();
	const bool had_table = has_symbol_table(frame);
	zend_result ran = FAILURE;
	contain_errors(contained);
	if (!run_to_end(code, text, description, result, &ran)) {
		discard_contained_errors(contained);
		zend_bailout();
	}
	end_error_containment(contained);
	drop_added_symbol_table(frame, had_table);
	return ran;
}

/* The compiled code of a condition whose direct form gave no answer, in the
 * scope of the code that reached the breakpoint. A condition that fails
 * (does not compile, throws) is not met; what it raises goes nowhere. */
bool evaluate_compiled_condition(zend_string *condition, compiled_code *code)
{
	zval result;
	error_containment contained;
	const zend_result ran = run_contained(code, condition, "conditional", &result, &contained);
	if (contained.first_message != nullptr) {
		zend_string_release(contained.first_message);
	}
	if (ran == FAILURE) {
		discard_exception();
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

/* Why an expression failed when it raised nothing first: the exception it
 * threw, or the compiler's refusal. */
static zend_string *failure_reason(zend_string *first_message)
{
	if (first_message != nullptr) {
		return first_message;
	}
	zend_object *exception = EG(exception);
	if (exception != nullptr && !zend_is_unwind_exit(exception) && !zend_is_graceful_exit(exception)) {
		return describe_exception(exception);
	}
	static const char not_compiled[] = "Error: the expression could not be compiled";
	return zend_string_init(not_compiled, sizeof(not_compiled) - 1, 0);
}

/* A watch expression or logpoint expression, in the breakpoint's scope,
 * compiled for this hit alone or kept in `code`. One that does not compile,
 * or throws, fails and leaves no exception behind. */
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result, zend_string **reason)
{
	*reason = nullptr;
	if (EG(exception)) {
		/* the request is exiting */
		ZVAL_UNDEF(result);
		return FAILURE;
	}
	if (code != nullptr && code->direct != nullptr && evaluate_directly(code->direct, result)) {
		return SUCCESS;
	}
	error_containment contained;
	const zend_result evaluated = run_contained(code, expression, "expression evaluation", result, &contained);
	zend_string *first_message = contained.first_message;
	if (code != nullptr && code->compile_message != nullptr) {
		/* the compiler spoke before the code ran */
		if (first_message != nullptr) {
			zend_string_release(first_message);
		}
		first_message = zend_string_copy(code->compile_message);
	}
	if (evaluated == SUCCESS && !EG(exception)) {
		*reason = first_message;
		return SUCCESS;
	}
	if (evaluated == SUCCESS) {
		zval_ptr_dtor(result);
	}
	*reason = failure_reason(first_message);
	discard_exception();
	ZVAL_UNDEF(result);
	return FAILURE;
}
