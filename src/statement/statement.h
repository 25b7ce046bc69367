/* Statements: the conditions and expressions of breakpoints. Whether one is
 * free of side effects (parsed with the engine's parser, its syntax tree
 * checked against a whitelist of node kinds and of callable functions), and
 * running an accepted one in the scope of the code at a breakpoint: built
 * once per request into a form that is evaluated straight from its nodes,
 * never compiled or run by the engine's VM. */
#ifndef MOORLANTERN_DEBUGGER_STATEMENT_H
#define MOORLANTERN_DEBUGGER_STATEMENT_H

#include "core/core.h"

struct evaluation;

struct mld_statement_globals {
	HashTable *user_function_whitelist;     /* names from the function_whitelist setting */
	const char *function_whitelist_setting; /* its value as it applies now (the setting's own string) */
	evaluation *comparing;                  /* the evaluation whose comparison the engine is walking */
	double evaluation_deadline;             /* the firing's budget: see set_evaluation_budget() */
	size_t evaluation_memory_ceiling;
	double unclocked_seconds;  /* estimates of calls made since the clock was last read */
	bool verdict_uses_request; /* the validation looked at functions or classes of the application */
};
#define MLDG_STATEMENT(v) MLD_G(statement.v)

void statement_module_init(int module_type, int module_number);
void statement_module_shutdown();
void statement_request_init();
void statement_request_shutdown();

/* Validation: true when the statement only reads. A refusal gives one
 * warning. */
zend_result validate_statement(zend_string *statement);

/* The process's accepted statements (verdict_cache.cpp). */
void verdict_cache_module_init();
void verdict_cache_module_shutdown();
bool is_statement_accepted_before(zend_string *statement);
void keep_accepted_statement(zend_string *statement);

struct direct_node;

/* A statement's form, built on first use and kept for the rest of the
 * request: conditions and logpoint expressions run at every hit. */
struct compiled_code {
	direct_node *direct;        /* null until built, or when the statement has no form */
	zend_string *build_message; /* what compiling it would raise first (a deprecated syntax), or null */
	zend_string *build_failure; /* why it has no form, or null */
	bool tried;
};
void release_compiled_code(compiled_code *code);

/* Running statements in the scope of the innermost PHP code, at a
 * breakpoint, without running any code of the application: a read that
 * would need it fails. Nothing they throw or raise reaches the
 * application. A condition without text is met; an expression evaluated
 * for one hit has no kept form. `reason` gets the first warning an
 * expression raised, or why it failed ("Kind: message", own reference), or
 * null. */
zend_result evaluate_expression(zend_string *expression, compiled_code *code, zval *result, zend_string **reason);
/* Gives back a result (or any value an evaluation holds) without making
 * the application's values in it roots of the cycle collector, which
 * gc_status() would show. */
void release_temporary(zval *value);
bool evaluate_condition_completely(zend_string *condition, compiled_code *code, bool *failed);
/* The quiet evaluator of a condition (see statement_form.h). */
bool evaluate_truth_quietly(direct_node *form, zend_execute_data *frame, bool *truth);

/* The budget of the firing that is about to evaluate statements: the time
 * (as current_time()) by which it must be done and the request memory
 * (as zend_memory_usage()) it may grow to. The guards below hold every
 * call to it; outside a firing there is none. */
void set_evaluation_budget(double deadline, size_t memory_ceiling);

/* Right before a whitelisted function is called with these arguments:
 * FAILURE, with the reason ("Error: ...", own reference), when the call
 * could run application code (an object among the arguments, a class it
 * would autoload), end the request (an array that contains itself) or run
 * past the budget; the call is then not made and the expression fails. A
 * function of the application allowed by the setting gets the argument
 * checks of the validator instead (no reference, harmless callbacks). */
zend_result check_call_guards(zend_function *function, uint32_t argc, zval *argv, zend_string **reason);

/* Exceptions raised by what the debugger runs never reach the application;
 * exit() (and the engine's own unwinding of a fatal error) does. Inline:
 * the trigger gate asks after every evaluation, and there is mostly none. */
void clear_exception_unless_exiting();
inline void discard_exception()
{
	if (UNEXPECTED(EG(exception) != nullptr)) {
		clear_exception_unless_exiting();
	}
}

/* Between the files of statements. */

/* The function whitelists */
void whitelist_module_init();
void whitelist_module_shutdown();
void whitelist_request_init();
void whitelist_request_shutdown();
zend_result is_function_whitelisted(zend_string *name);
bool is_function_whitelisted_by_setting(zend_string *name);
void register_function_whitelist_setting(int module_type, int module_number);

/* Parsing: the statement's syntax tree, with the parser's state saved until
 * the tree is released. */
zend_result parse_statement(zend_string *statement, zend_ast **tree, zend_lex_state *saved_state);
void release_statement_tree(zend_ast *tree, zend_lex_state *saved_state);
inline bool is_string_leaf(zend_ast *node)
{
	return node != nullptr && node->kind == ZEND_AST_ZVAL && Z_TYPE_P(zend_ast_get_zval(node)) == IS_STRING;
}

/* The guards' rules, by function name */
void guard_rules_module_init();
void guard_rules_module_shutdown();
void guards_request_init();
bool is_guarded_only_by_size(zend_string *name);

/* The argument checks decide whether a whitelisted call may receive the
 * arguments written in the tree. */
zend_result check_function_call_arguments(zend_string *name, zend_ast *args);
zend_result check_static_call_arguments(zend_string *class_name, zend_string *method_name, zend_ast *args);
bool is_harmless_callback(zend_string *name);

/* Variables, elements and properties: what isset() takes, and what empty()
 * reads without a notice. */
inline bool is_variable_ast(const zend_ast *ast)
{
	switch (ast != nullptr ? ast->kind : 0) {
		case ZEND_AST_VAR:
		case ZEND_AST_DIM:
		case ZEND_AST_PROP:
		case ZEND_AST_NULLSAFE_PROP:
		case ZEND_AST_STATIC_PROP:
			return true;
		default:
			return false;
	}
}

/* The argument information that applies to 1-based position `position`,
 * or null when the function takes no argument there. */
zend_arg_info *argument_info(zend_function *function, uint32_t position);

/* The built form of a statement (statement_form.h) */
void release_direct_form(direct_node *form);

/* The frame whose scope code at a breakpoint runs in, as eval finds it:
 * the innermost frame of PHP code. */
inline zend_execute_data *breakpoint_scope_frame()
{
	zend_execute_data *frame = EG(current_execute_data);
	while (frame != nullptr && (frame->func == nullptr || !ZEND_USER_CODE(frame->func->type))) {
		frame = frame->prev_execute_data;
	}
	return frame;
}

/* Inline, as the trigger gate runs it at every hit: the quiet evaluator
 * answers most conditions, without a call that the guards would judge.
 * False when it cannot answer; evaluate_condition_completely() then does. */
inline bool evaluate_condition_quietly(zend_string *condition, compiled_code *code, bool *truth)
{
	if (condition == nullptr) {
		*truth = true;
		return true;
	}
	if (code->direct != nullptr && !EG(exception)) {
		zend_execute_data *frame = breakpoint_scope_frame();
		return frame != nullptr && evaluate_truth_quietly(code->direct, frame, truth);
	}
	return false;
}

/* The object whose table of properties the engine lists for an object (an
 * initialized lazy proxy's real instance), or null with the reason when
 * listing them would initialize a lazy object. */
zend_object *object_with_properties(zend_object *object, const char **reason);

#endif
