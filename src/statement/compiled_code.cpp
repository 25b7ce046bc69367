/* Conditions and logpoint expressions run at every hit: they are compiled
 * once per request, on first use, and each hit runs the compiled code in the
 * scope of the code at the breakpoint, exactly as eval would. The commonest
 * forms also get a direct form (see evaluate_directly()), which the callers
 * try first. */
#include "statement/statement.h"

#include <cstring>

static void compile_once(compiled_code *code, zend_string *text, const char *description)
{
	code->tried = true;
	/* As eval compiles it: the text up to its first NUL byte, returned. */
	zend_string *source = zend_string_concat3("return ", sizeof("return ") - 1, ZSTR_VAL(text),
	                                          std::strlen(ZSTR_VAL(text)), ";", 1);
	const uint32_t options = CG(compiler_options);
	CG(compiler_options) = ZEND_COMPILE_DEFAULT_FOR_EVAL;
	error_containment contained;
	contain_errors(&contained);
	bool bailed_out = false;
	zend_try {
		code->op_array = zend_compile_string(source, description, ZEND_COMPILE_POSITION_AFTER_OPEN_TAG);
	} zend_catch {
		bailed_out = true;
	} zend_end_try();
	end_error_containment(&contained);
	CG(compiler_options) = options;
	zend_string_release(source);
	if (bailed_out) {
		if (contained.first_message != nullptr) {
			zend_string_release(contained.first_message);
		}
		zend_bailout(); /* a fatal error ends the request as it would have */
	}
	/* A message of the compiler (a deprecated syntax) is the first of
	 * the code's messages at every run. */
	code->compile_message = contained.first_message;
	if (code->op_array != nullptr) {
		code->direct = build_direct_form(text);
	}
}

zend_result run_compiled(compiled_code *code, zend_string *text, const char *description, zval *result)
{
	if (!code->tried) {
		compile_once(code, text, description);
	}
	if (code->op_array == nullptr) {
		return FAILURE;
	}
	zend_op_array *op_array = code->op_array;
	op_array->scope = zend_get_executed_scope();
	zval value;
	ZVAL_UNDEF(&value);
	EG(no_extensions) = 1;
	zend_execute(op_array, &value);
	EG(no_extensions) = 0;
	if (Z_TYPE(value) == IS_UNDEF) {
		ZVAL_NULL(&value);
	}
	ZVAL_COPY_VALUE(result, &value);
	return SUCCESS;
}

void release_compiled_code(compiled_code *code)
{
	if (code->op_array != nullptr) {
		zend_destroy_static_vars(code->op_array);
		destroy_op_array(code->op_array);
		efree_size(code->op_array, sizeof(zend_op_array));
		code->op_array = nullptr;
	}
	release_direct_form(code->direct);
	code->direct = nullptr;
	if (code->compile_message != nullptr) {
		zend_string_release(code->compile_message);
		code->compile_message = nullptr;
	}
	code->tried = false;
}
