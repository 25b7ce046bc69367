/* Parsing a statement with the engine's own parser into a syntax tree, the
 * way eval would, without compiling or running it. */
#include "statement/statement.h"

#include <cstring>

/* The size the engine's compiler uses for its syntax-tree arenas. */
static const size_t statement_arena_size = 32 * 1024;

static zend_result compile_statement(zend_string *source, zend_ast **tree, zend_lex_state *saved_state)
{
	zval code;
	ZVAL_STR_COPY(&code, source);

	const bool was_compiling = CG(in_compilation);
	CG(in_compilation) = 1;
	zend_save_lexical_state(saved_state);
	zend_prepare_string_for_scanning(&code, ZSTR_EMPTY_ALLOC());
	MLD_SCANNER_START_IN_SCRIPTING();
	CG(ast) = nullptr;
	CG(ast_arena) = zend_arena_create(statement_arena_size);

	/* What the parser says (a deprecated syntax) is not the application's
	 * business; a refusal gives the registration's own warning. */
	error_containment contained;
	contain_errors(&contained);
	int parse_error = 1;
	bool bailed_out = false;
	zend_try {
		parse_error = zendparse();
	} zend_catch {
		bailed_out = true;
	} zend_end_try();
	discard_contained_errors(&contained);
	/* The scanner's buffer is no longer needed once parsing is over. */
	zval_ptr_dtor_str(&code);
	if (bailed_out) {
		zend_restore_lexical_state(saved_state);
		CG(in_compilation) = was_compiling;
		zend_bailout(); /* a fatal error ends the request as it would have */
	}

	if (parse_error != 0) {
		zend_ast_destroy(CG(ast));
		zend_arena_destroy(CG(ast_arena));
		CG(ast) = nullptr;
		CG(ast_arena) = nullptr;
		zend_restore_lexical_state(saved_state);
		CG(in_compilation) = was_compiling;
		/* The parse error is thrown as a ParseError; it must never reach the
		 * caller's code. */
		if (EG(exception)) {
			zend_clear_exception();
		}
		return FAILURE;
	}
	CG(in_compilation) = was_compiling;
	*tree = CG(ast);
	return SUCCESS;
}

zend_result parse_statement(zend_string *statement, zend_ast **tree, zend_lex_state *saved_state)
{
	/* The text up to its first NUL byte, and a ';' so that an expression
	 * without one parses as a statement. */
	const size_t length = std::strlen(ZSTR_VAL(statement));
	zend_string *source = zend_string_alloc(length + 1, 0);
	std::memcpy(ZSTR_VAL(source), ZSTR_VAL(statement), length);
	ZSTR_VAL(source)[length] = ';';
	ZSTR_VAL(source)[length + 1] = '\0';
	const zend_result parsed = compile_statement(source, tree, saved_state);
	zend_string_release(source);
	return parsed;
}

void release_statement_tree(zend_ast *tree, zend_lex_state *saved_state)
{
	zend_arena *arena = CG(ast_arena);
	zend_ast_destroy(tree);
	zend_arena_destroy(arena);
	zend_restore_lexical_state(saved_state);
}
