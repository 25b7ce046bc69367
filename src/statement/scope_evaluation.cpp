/* Running a condition or expression in the scope of the code that reached
 * a breakpoint: its form is built once, the quiet evaluator answers the
 * commonest forms, the complete evaluator the rest, with what it raises kept
 * from the application. Nothing it throws reaches the application either. */
#include "statement/statement_form.h"
#include "module_globals.h"

/* Exceptions raised by what the debugger runs never reach the application;
 * exit() (and the engine's own unwinding of a fatal error) does, so that the
 * request ends as it would without the debugger. */
void clear_exception_unless_exiting()
{
	zend_object *exception = EG(exception);
	if (exception != nullptr && !zend_is_unwind_exit(exception) && !zend_is_graceful_exit(exception)) {
		zend_clear_exception();
	}
}

static void build_once(compiled_code *code, zend_string *text)
{
	if (code->tried) {
		return;
	}
	code->tried = true;
	code->direct = build_statement_form(text, &code->build_failure, &code->build_message);
}

void release_compiled_code(compiled_code *code)
{
	release_direct_form(code->direct);
	code->direct = nullptr;
	if (code->build_message != nullptr) {
		zend_string_release(code->build_message);
		code->build_message = nullptr;
	}
	if (code->build_failure != nullptr) {
		zend_string_release(code->build_failure);
		code->build_failure = nullptr;
	}
	code->tried = false;
}

/* The complete evaluation, with what it raises contained: a fatal error
 * (the memory limit, a whitelisted function's own) still ends the request,
 * once the application's error handler and the engine's state are back. */
static bool evaluate_contained(direct_node *form, zend_execute_data *frame, zval *result, bool *truth,
                               error_containment *contained, zend_string **refusal)
{
	evaluation ev = {frame, frame->func->common.scope, nullptr, 0};
	zend_class_entry *fake_scope = EG(fake_scope);
	evaluation *comparing = MLDG_STATEMENT(comparing);
	bool evaluated = false;
	bool bailed_out = false;
	contain_errors(contained);
	zend_try {
		evaluated = result != nullptr ? evaluate_node(form, &ev, result) : evaluate_truth(form, &ev, truth);
	} zend_catch {
		bailed_out = true;
	} zend_end_try();
	if (bailed_out) {
		EG(fake_scope) = fake_scope;
		MLDG_STATEMENT(comparing) = comparing;
		discard_contained_errors(contained);
		if (ev.refusal != nullptr) {
			zend_string_release(ev.refusal);
		}
		zend_bailout();
	}
	end_error_containment(contained);
	*refusal = ev.refusal;
	return evaluated && !EG(exception);
}

/* A condition that the quiet evaluator could not answer. One that fails
 * (has no form, throws, would run application code) is not met; what it
 * raises goes nowhere. */
bool evaluate_condition_completely(zend_string *condition, compiled_code *code, bool *failed)
{
	build_once(code, condition);
	zend_execute_data *frame = breakpoint_scope_frame();
	*failed = true;
	if (code->direct == nullptr || frame == nullptr || EG(exception)) {
		return false;
	}
	bool truth = false;
	if (evaluate_truth_quietly(code->direct, frame, &truth)) {
		*failed = false;
		return truth; /* the first hit, which built the form */
	}
	error_containment contained;
	zend_string *refusal = nullptr;
	const bool evaluated = evaluate_contained(code->direct, frame, nullptr, &truth, &contained, &refusal);
	if (contained.first_message != nullptr) {
		zend_string_release(contained.first_message);
	}
	if (refusal != nullptr) {
		zend_string_release(refusal);
	}
	discard_exception();
	*failed = !evaluated;
	return evaluated && truth;
}

/* Why an expression failed when it raised nothing first: the refusal, or
 * the exception it threw. */
static zend_string *failure_reason(zend_string *refusal)
{
	if (refusal != nullptr) {
		return refusal;
	}
	zend_object *exception = EG(exception);
	if (exception != nullptr && !zend_is_unwind_exit(exception) && !zend_is_graceful_exit(exception)) {
		return describe_exception(exception);
	}
	return zend_string_init(ZEND_STRL("Error: the expression could not be evaluated"), 0);
}

static zend_result evaluate_form(compiled_code *code, bool quiet_tried, zval *result, zend_string **reason)
{
	if (code->direct == nullptr) {
		*reason = code->build_failure != nullptr ? zend_string_copy(code->build_failure) : nullptr;
		return FAILURE;
	}
	zend_execute_data *frame = breakpoint_scope_frame();
	if (frame == nullptr) {
		*reason = zend_string_init(ZEND_STRL("Error: no PHP code is running"), 0);
		return FAILURE;
	}
	if (!quiet_tried && evaluate_quietly(code->direct, frame, result)) {
		*reason = code->build_message != nullptr ? zend_string_copy(code->build_message) : nullptr;
		return SUCCESS;
	}
	error_containment contained;
	zend_string *refusal = nullptr;
	const bool evaluated = evaluate_contained(code->direct, frame, result, nullptr, &contained, &refusal);
	zend_string *first_message = contained.first_message;
	if (code->build_message != nullptr) {
		/* the compiler would have spoken before the code ran */
		if (first_message != nullptr) {
			zend_string_release(first_message);
		}
		first_message = zend_string_copy(code->build_message);
	}
	if (evaluated) {
		if (refusal != nullptr) {
			zend_string_release(refusal);
		}
		*reason = first_message;
		return SUCCESS;
	}
	ZVAL_UNDEF(result); /* a failed evaluation owns nothing there */
	if (first_message != nullptr) {
		if (refusal != nullptr) {
			zend_string_release(refusal);
		}
		*reason = first_message;
	} else {
		*reason = failure_reason(refusal);
	}
	discard_exception();
	return FAILURE;
}

/* An expression that is not kept, or that the quiet evaluator does not
 * answer. */
static zend_never_inline zend_result evaluate_expression_completely(zend_string *expression, compiled_code *code,
                                                                    zval *result, zend_string **reason)
{
	const bool quiet_tried = code != nullptr && code->direct != nullptr;
	compiled_code once = {nullptr, nullptr, nullptr, false};
	compiled_code *form = code != nullptr ? code : &once;
	build_once(form, expression);
	const zend_result evaluated = evaluate_form(form, quiet_tried, result, reason);
	if (form == &once) {
		release_compiled_code(&once);
	}
	return evaluated;
}

/* A watch expression or logpoint expression, in the breakpoint's scope,
 * with its form kept in `code`, or built for this hit alone. One that fails
 * leaves no exception behind. */
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result, zend_string **reason)
{
	*reason = nullptr;
	ZVAL_UNDEF(result);
	if (EG(exception)) {
		return FAILURE; /* the request is exiting */
	}
	/* The commonest case first: a kept form that the quiet evaluator
	 * answers. */
	if (code != nullptr && code->direct != nullptr) {
		zend_execute_data *frame = breakpoint_scope_frame();
		if (frame != nullptr && evaluate_quietly(code->direct, frame, result)) {
			if (code->build_message != nullptr) {
				*reason = zend_string_copy(code->build_message);
			}
			return SUCCESS;
		}
	}
	return evaluate_expression_completely(expression, code, result, reason);
}
