/* Deciding whether a condition or watch expression is free of side effects:
 * compile it with the engine's own parser and walk the syntax tree against a
 * whitelist of node kinds and of callable functions. Nothing is executed. */
#include "module_globals.h"
#include "statement/statement.h"

#include <cstring>

/* How deeply a statement may nest. Its form is built and evaluated
 * recursively, so a statement nested some hundred thousand levels deep would
 * exhaust the stack when it runs at a breakpoint; no real condition comes
 * near this. */
static const uint32_t max_statement_depth = 1000;

/* How long a statement may be. Its syntax tree takes some 25 to 45 times
 * its length in request memory, so a statement of a few megabytes would end
 * the request at the memory limit while it is parsed; no real condition
 * comes near this either. */
static const size_t max_statement_length = 64 * 1024;

static zend_result validate_node(zend_ast *node, uint32_t depth);

static zend_result validate_children(zend_ast *node, uint32_t first, uint32_t count, uint32_t depth)
{
	for (uint32_t i = first; i < count; i++) {
		if (validate_node(node->child[i], depth + 1) == FAILURE) {
			return FAILURE;
		}
	}
	return SUCCESS;
}

/* exit and die end the request: the engines that parse them as calls of
 * the function exit (PHP 8.4) must refuse them as the others refuse their
 * syntax node, whatever the setting lists. */
static bool ends_the_request(zend_string *function_name)
{
	return zend_string_equals_literal_ci(function_name, "exit")
		|| zend_string_equals_literal_ci(function_name, "die");
}

static zend_result validate_function_call(zend_ast *call, uint32_t depth)
{
	zend_ast *name = call->child[0];
	if (!is_string_leaf(name)) {
		return FAILURE;
	}
	zend_string *function_name = zend_ast_get_str(name);
	if (ends_the_request(function_name) || is_function_whitelisted(function_name) == FAILURE) {
		return FAILURE;
	}
	if (check_function_call_arguments(function_name, call->child[1]) == FAILURE) {
		return FAILURE;
	}
	return validate_node(call->child[1], depth + 1);
}

static zend_result validate_static_call(zend_ast *call, uint32_t depth)
{
	zend_ast *class_node = call->child[0];
	zend_ast *method_node = call->child[1];
	if (!is_string_leaf(class_node) || !is_string_leaf(method_node)) {
		return FAILURE;
	}
	zend_string *class_name = zend_ast_get_str(class_node);
	zend_string *method_name = zend_ast_get_str(method_node);
	zend_string *key = zend_string_concat3(ZSTR_VAL(class_name), ZSTR_LEN(class_name), "::", 2,
	                                       ZSTR_VAL(method_name), ZSTR_LEN(method_name));
	const zend_result allowed = is_function_whitelisted(key);
	zend_string_release(key);
	if (allowed == FAILURE) {
		return FAILURE;
	}
	if (check_static_call_arguments(class_name, method_name, call->child[2]) == FAILURE) {
		return FAILURE;
	}
	return validate_node(call->child[2], depth + 1);
}

/* $GLOBALS itself. */
static bool is_globals_variable(zend_ast *node)
{
	return node != nullptr && node->kind == ZEND_AST_VAR && is_string_leaf(node->child[0])
		&& zend_string_equals_literal(zend_ast_get_str(node->child[0]), "GLOBALS");
}

/* Whether the value of the expression is only known at run time: the
 * compiler folds expressions of literals, and some operations refuse a
 * folded operand with a compile error, which would end the request. */
static bool has_run_time_value(zend_ast *node, uint32_t depth)
{
	if (node == nullptr || node->kind == ZEND_AST_ZVAL || depth > max_statement_depth) {
		return false;
	}
	if ((node->kind == ZEND_AST_ISSET || node->kind == ZEND_AST_EMPTY) && is_globals_variable(node->child[0])) {
		return false; /* isset($GLOBALS) is true to the compiler, empty($GLOBALS) false */
	}
	if (node->kind == ZEND_AST_VAR) {
		return true;
	}
	if (node->kind == ZEND_AST_CONDITIONAL || node->kind == ZEND_AST_AND || node->kind == ZEND_AST_OR) {
		/* Folded to one operand, or to a bool, when the first is constant:
		 * (1 ? 2 : $a) is 2 to the compiler. */
		return has_run_time_value(node->child[0], depth + 1);
	}
	if (zend_ast_is_list(node)) {
		zend_ast_list *list = zend_ast_get_list(node);
		for (uint32_t i = 0; i < list->children; i++) {
			if (has_run_time_value(list->child[i], depth + 1)) {
				return true;
			}
		}
		return false;
	}
	if (zend_ast_is_special(node)) {
		return false;
	}
	for (uint32_t i = 0; i < zend_ast_get_num_children(node); i++) {
		if (has_run_time_value(node->child[i], depth + 1)) {
			return true;
		}
	}
	return false;
}


static bool is_class_keyword(const char *name, size_t length)
{
	return zend_binary_strcasecmp(name, length, "self", 4) == 0
		|| zend_binary_strcasecmp(name, length, "parent", 6) == 0
		|| zend_binary_strcasecmp(name, length, "static", 6) == 0;
}

/* The class of Foo::X, Foo::$p, Foo::class and instanceof Foo: a name or a
 * string, or an expression whose value is only known at run time. The
 * compiler folds the others, and a folded class that is no string (1,
 * true, PHP_INT_MAX) is a fatal error; so is self, parent or static
 * written as a string or with a leading backslash. */
static bool is_compilable_class(zend_ast *node)
{
	if (node == nullptr) {
		return false;
	}
	if (node->kind != ZEND_AST_ZVAL) {
		return has_run_time_value(node, 0);
	}
	zval *value = zend_ast_get_zval(node);
	if (Z_TYPE_P(value) != IS_STRING) {
		return false;
	}
	if (node->attr == ZEND_NAME_NOT_FQ) {
		return true;
	}
	const char *name = Z_STRVAL_P(value);
	size_t length = Z_STRLEN_P(value);
	if (length > 0 && name[0] == '\\') {
		name++;
		length--;
	}
	return !is_class_keyword(name, length);
}

/* What a constant declaration may give its constant: literals, constants
 * and operators over them. The compiler refuses anything else (variables,
 * calls, casts, isset, static::) in a constant expression with a fatal
 * error; class constants are left out as well, for self and static. */
static bool is_plain_constant_expression(zend_ast *node, uint32_t depth)
{
	if (node == nullptr) {
		return true;
	}
	if (depth > max_statement_depth) {
		return false;
	}
	switch (node->kind) {
		case ZEND_AST_ZVAL:
			return true;
		case ZEND_AST_CONST:
			return is_string_leaf(node->child[0]);
		case ZEND_AST_DIM:
			if (is_brace_offset(node)) {
				return false;
			}
			break;
		case ZEND_AST_ARRAY_ELEM:
			if (node->attr != 0) {
				return false;
			}
			break;
		case ZEND_AST_ARRAY:
		case ZEND_AST_BINARY_OP:
		case ZEND_AST_GREATER:
		case ZEND_AST_GREATER_EQUAL:
		case ZEND_AST_AND:
		case ZEND_AST_OR:
		case ZEND_AST_UNARY_OP:
		case ZEND_AST_UNARY_PLUS:
		case ZEND_AST_UNARY_MINUS:
		case ZEND_AST_CONDITIONAL:
			break;
		default:
			return false;
	}
	if (zend_ast_is_list(node)) {
		zend_ast_list *list = zend_ast_get_list(node);
		for (uint32_t i = 0; i < list->children; i++) {
			if (!is_plain_constant_expression(list->child[i], depth + 1)) {
				return false;
			}
		}
		return true;
	}
	for (uint32_t i = 0; i < zend_ast_get_num_children(node); i++) {
		if (!is_plain_constant_expression(node->child[i], depth + 1)) {
			return false;
		}
	}
	return true;
}

/* const X = ...: a constant expression, and a name other than true, false
 * and null, which the compiler refuses to declare. */
static bool is_compilable_constant(zend_ast *element)
{
	zend_ast *name = element->child[0];
	if (!is_string_leaf(name)) {
		return false;
	}
	zend_string *text = zend_ast_get_str(name);
	return zend_get_special_const(ZSTR_VAL(text), ZSTR_LEN(text)) == nullptr
		&& is_plain_constant_expression(element->child[1], 0);
}

/* The condition of a conditional: a ? b : c ? d : e (and a ? b : c ?: d,
 * a ?: b ? c : d) needs parentheses. Parentheses do not survive the
 * compiler's folding of a constant condition, which puts the chosen branch
 * in place of the whole: 1 ? $a ? 2 : 3 : 4 in parentheses becomes the bare
 * $a ? 2 : 3. */
static bool is_refused_as_condition(zend_ast *condition, bool outer_is_full, uint32_t depth)
{
	if (condition == nullptr || condition->kind != ZEND_AST_CONDITIONAL || depth > max_statement_depth) {
		return false;
	}
	if (condition->attr != ZEND_PARENTHESIZED_CONDITIONAL) {
		return condition->child[1] != nullptr || outer_is_full;
	}
	if (has_run_time_value(condition->child[0], 0)) {
		return false;
	}
	return is_refused_as_condition(condition->child[1], outer_is_full, depth + 1)
		|| is_refused_as_condition(condition->child[2], outer_is_full, depth + 1);
}

/* Forms the parser accepts but the compiler refuses with a fatal error, or
 * that write: no PHP code could run them, and a statement is accepted only
 * when it means what it would mean as PHP code. */
static bool refused_by_compiler(zend_ast *node)
{
	switch (node->kind) {
		case ZEND_AST_DIM:
			/* $a[] for reading; $a{0}, which only parses to be refused */
			return node->child[1] == nullptr || is_brace_offset(node);
		case ZEND_AST_CLASS_CONST:
			/* Foo::{$name} (PHP 8.3 on) has no form that reads it */
			return !is_compilable_class(node->child[0]) || !is_string_leaf(node->child[1]);
		case ZEND_AST_STATIC_PROP:
			return !is_compilable_class(node->child[0]);
		case ZEND_AST_CONST_ELEM:
			return !is_compilable_constant(node);
		case ZEND_AST_ISSET:
			return !is_variable_ast(node->child[0]);
		case ZEND_AST_CAST:
			return node->attr == IS_NULL; /* (unset) */
		case ZEND_AST_INSTANCEOF:
			return !has_run_time_value(node->child[0], 0) || !is_compilable_class(node->child[1]);
		case ZEND_AST_CLASS_NAME:
			return !is_compilable_class(node->child[0]);
		case ZEND_AST_ARRAY_ELEM: {
			if (node->attr != 0) {
				return true; /* [&$x] makes $x a reference */
			}
			/* A key the compiler folds ([[1] => 2], or a class constant
			 * holding an array) may fold into an array: "Illegal offset
			 * type". */
			zend_ast *key = node->child[1];
			return key != nullptr && key->kind != ZEND_AST_ZVAL && !has_run_time_value(key, 0);
		}
		case ZEND_AST_CONDITIONAL:
			return is_refused_as_condition(node->child[0], node->child[1] != nullptr, 0);
		case ZEND_AST_ARRAY: {
			if (node->attr == ZEND_ARRAY_SYNTAX_LIST) {
				return true; /* list() is only for assignments */
			}
			zend_ast_list *elements = zend_ast_get_list(node);
			for (uint32_t i = 0; i < elements->children; i++) {
				if (elements->child[i] == nullptr) {
					return true; /* [1, , 2] */
				}
			}
			return false;
		}
		default:
			return false;
	}
}

static zend_result validate_ast(zend_ast *node)
{
	return validate_node(node, 0);
}

static zend_result validate_node(zend_ast *node, uint32_t depth)
{
	if (node == nullptr) {
		return SUCCESS;
	}
	if (depth > max_statement_depth || refused_by_compiler(node)) {
		return FAILURE;
	}
	if (zend_ast_is_list(node)) {
		zend_ast_list *list = zend_ast_get_list(node);
		for (uint32_t i = 0; i < list->children; i++) {
			if (validate_node(list->child[i], depth + 1) == FAILURE) {
				return FAILURE;
			}
		}
		return SUCCESS;
	}
	switch (node->kind) {
		case ZEND_AST_ZVAL:
		case ZEND_AST_ZNODE:
			return SUCCESS;

		case ZEND_AST_VAR:
		case ZEND_AST_CONST:
		case ZEND_AST_UNARY_PLUS:
		case ZEND_AST_UNARY_MINUS:
		case ZEND_AST_CAST:
		case ZEND_AST_EMPTY:
		case ZEND_AST_ISSET:
		case ZEND_AST_UNARY_OP:
		case ZEND_AST_CLASS_NAME: /* Foo::class */
			return validate_children(node, 0, 1, depth);

		case ZEND_AST_DIM:
		case ZEND_AST_PROP:
		case ZEND_AST_NULLSAFE_PROP: /* $o?->p reads like $o->p */
		case ZEND_AST_STATIC_PROP:
		case ZEND_AST_CLASS_CONST:
		case ZEND_AST_BINARY_OP:
		case ZEND_AST_GREATER:
		case ZEND_AST_GREATER_EQUAL:
		case ZEND_AST_AND:
		case ZEND_AST_OR:
		case ZEND_AST_ARRAY_ELEM:
		case ZEND_AST_INSTANCEOF:
			return validate_children(node, 0, 2, depth);

		case ZEND_AST_CONST_ELEM: /* name, value, doc comment */
		case ZEND_AST_CONDITIONAL:
			return validate_children(node, 0, 3, depth);

		case ZEND_AST_PROP_ELEM: /* name, value, doc comment; the hooks on PHP 8.4 */
			return validate_children(node, 0, zend_ast_get_num_children(node), depth);

		case ZEND_AST_CALL:
			return validate_function_call(node, depth);

		case ZEND_AST_STATIC_CALL:
			return validate_static_call(node, depth);

		default:
			return FAILURE;
	}
}

/* Set by the lookups of functions and classes that the application may
 * define differently in another request: the verdict is then not kept. */
static void forget_verdict_dependence()
{
	MLDG_STATEMENT(verdict_uses_request) = false;
}

static bool verdict_used_request()
{
	return MLDG_STATEMENT(verdict_uses_request);
}

zend_result validate_statement(zend_string *statement)
{
	if (std::strlen(ZSTR_VAL(statement)) > max_statement_length) {
		php_error_docref(nullptr, E_WARNING, "Condition is longer than %zu bytes.", max_statement_length);
		return FAILURE;
	}
	if (is_statement_accepted_before(statement)) {
		return SUCCESS;
	}
	zend_lex_state saved_state;
	zend_ast *tree = nullptr;
	if (parse_statement(statement, &tree, &saved_state) == FAILURE) {
		php_error_docref(nullptr, E_WARNING, "Unable to compile condition.");
		return FAILURE;
	}

	forget_verdict_dependence();
	const zend_result verdict = validate_ast(tree);

	/* Give the parser state back before the warning can run an error
	 * handler, which may compile code of its own. */
	release_statement_tree(tree, &saved_state);

	if (verdict == FAILURE) {
		php_error_docref(nullptr, E_WARNING, "Condition contains invalid operations");
	} else if (!verdict_used_request()) {
		keep_accepted_statement(statement);
	}
	return verdict;
}

ZEND_FUNCTION(moorlantern_debugger_valid_statement)
{
	zend_string *statement = nullptr;
	if (zend_parse_parameters(ZEND_NUM_ARGS(), "S", &statement) == FAILURE) {
		RETURN_FALSE;
	}
	RETURN_BOOL(validate_statement(statement) == SUCCESS);
}
