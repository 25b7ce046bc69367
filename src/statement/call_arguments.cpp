/* What a whitelisted call may be given. A whitelisted function must not
 * become a way to run another function (a callback argument), to change
 * the caller's variables (a by-reference argument), or to instantiate
 * application classes (unserialize). */
#include "module_globals.h"
#include "statement/statement.h"

#include <cstring>

/* Functions whose callbacks are the last of their variadic arguments, which
 * argument information cannot mark: how many trailing arguments are
 * callbacks. */
struct trailing_callback_rule {
	const char *name;
	uint32_t callbacks;
};

/* clang-format off */
static const trailing_callback_rule trailing_callback_functions[] = {
	{"array_diff_uassoc", 1},  {"array_diff_ukey", 1},         {"array_intersect_uassoc", 1},
	{"array_intersect_ukey", 1}, {"array_udiff", 1},           {"array_udiff_assoc", 1},
	{"array_udiff_uassoc", 2}, {"array_uintersect", 1},        {"array_uintersect_assoc", 1},
	{"array_uintersect_uassoc", 2},
};
/* clang-format on */

/* Function names resolve case-insensitively at run time. */
static uint32_t trailing_callbacks_of(zend_string *name)
{
	for (const trailing_callback_rule &rule : trailing_callback_functions) {
		if (ZSTR_LEN(name) == std::strlen(rule.name)
		    && zend_binary_strcasecmp(ZSTR_VAL(name), ZSTR_LEN(name), rule.name, std::strlen(rule.name)) == 0) {
			return rule.callbacks;
		}
	}
	return 0;
}

static bool is_unserialize(zend_string *name)
{
	return zend_string_equals_literal_ci(name, "unserialize");
}

zend_arg_info *argument_info(zend_function *function, uint32_t position)
{
	const uint32_t declared = function->common.num_args;
	if (position <= declared) {
		return &function->common.arg_info[position - 1];
	}
	if (function->common.fn_flags & ZEND_ACC_VARIADIC) {
		return &function->common.arg_info[declared];
	}
	return nullptr;
}

static bool takes_callable(const zend_arg_info *info)
{
	return info != nullptr && (ZEND_TYPE_FULL_MASK(info->type) & MAY_BE_CALLABLE) != 0;
}

/* A constant written as `null` or `false`, in any case, with or without a
 * leading backslash. */
static bool is_constant_named(zend_ast *node, const char *lower_name)
{
	if (node == nullptr || node->kind != ZEND_AST_CONST || !is_string_leaf(node->child[0])) {
		return false;
	}
	zend_string *name = zend_ast_get_str(node->child[0]);
	return zend_binary_strcasecmp(ZSTR_VAL(name), ZSTR_LEN(name), lower_name, std::strlen(lower_name)) == 0;
}

static zend_function *find_function(zend_string *name)
{
	zend_function *function = static_cast<zend_function *>(zend_hash_find_ptr_lc(EG(function_table), name));
	if (function == nullptr || function->type != ZEND_INTERNAL_FUNCTION) {
		MLDG_STATEMENT(verdict_uses_request) = true;
	}
	return function;
}

/* The built-in list vouches for functions of the engine only. Some of its
 * names no longer exist in PHP 8 (money_format, get_magic_quotes_gpc, ...)
 * or are misspelt, and a function of the application that bears such a name
 * (a polyfill, defined before or after the validation) is not what the list
 * vouches for: only the setting can allow it. */
static bool is_vouched_for(zend_string *name, zend_function *function)
{
	return (function != nullptr && function->type == ZEND_INTERNAL_FUNCTION)
		|| is_function_whitelisted_by_setting(name);
}

/* A function that may be named as a callback: whitelisted, known, with no
 * parameter that takes a callback or a reference itself, and, for an
 * engine function, one whose cost its arguments' sizes bound and that
 * looks up no class: the engine calls a callback without the guards of
 * call_guards.cpp. */
bool is_harmless_callback(zend_string *name)
{
	if (is_function_whitelisted(name) == FAILURE || trailing_callbacks_of(name) != 0 || is_unserialize(name)) {
		return false;
	}
	zend_function *function = find_function(name);
	if (function == nullptr || !is_vouched_for(name, function)) {
		return false; /* also a function of the setting that is not defined yet */
	}
	if (function->type == ZEND_INTERNAL_FUNCTION && !is_guarded_only_by_size(function->common.function_name)) {
		return false;
	}
	uint32_t count = function->common.num_args;
	if (function->common.fn_flags & ZEND_ACC_VARIADIC) {
		count++;
	}
	for (uint32_t i = 0; i < count; i++) {
		const zend_arg_info *info = &function->common.arg_info[i];
		if (ZEND_ARG_SEND_MODE(info) != 0 || takes_callable(info)) {
			return false;
		}
	}
	return true;
}

static bool is_acceptable_callback(zend_ast *argument, bool null_allowed)
{
	if (null_allowed && is_constant_named(argument, "null")) {
		return true;
	}
	return is_string_leaf(argument) && is_harmless_callback(zend_ast_get_str(argument));
}

/* The only second argument of unserialize() that instantiates nothing:
 * ['allowed_classes' => false] (or the array() spelling). */
static bool is_no_classes_option(zend_ast *argument)
{
	if (argument == nullptr || argument->kind != ZEND_AST_ARRAY || argument->attr == ZEND_ARRAY_SYNTAX_LIST) {
		return false;
	}
	zend_ast_list *elements = zend_ast_get_list(argument);
	if (elements->children != 1) {
		return false;
	}
	zend_ast *element = elements->child[0];
	if (element == nullptr || element->kind != ZEND_AST_ARRAY_ELEM || element->attr != 0) {
		return false;
	}
	zend_ast *key = element->child[1];
	return is_string_leaf(key) && zend_string_equals_literal(zend_ast_get_str(key), "allowed_classes")
		&& is_constant_named(element->child[0], "false");
}

/* `function` may be null when the callee is not known yet (a function the
 * application defines later); its positions are then unknown. */
static zend_result check_arguments(zend_function *function, uint32_t trailing_callbacks, zend_ast *args)
{
	if (args == nullptr || args->kind != ZEND_AST_ARG_LIST) {
		return SUCCESS; /* f(...) and the like: the tree walk rejects them */
	}
	zend_ast_list *list = zend_ast_get_list(args);
	for (uint32_t i = 0; i < list->children; i++) {
		zend_ast *argument = list->child[i];
		if (argument != nullptr
		    && (argument->kind == ZEND_AST_NAMED_ARG || argument->kind == ZEND_AST_UNPACK)) {
			return FAILURE; /* positions can no longer be told */
		}
		const uint32_t position = i + 1;
		zend_arg_info *info = function != nullptr ? argument_info(function, position) : nullptr;
		if (function != nullptr && ARG_SHOULD_BE_SENT_BY_REF(function, position)) {
			return FAILURE;
		}
		const bool trailing = trailing_callbacks != 0 && list->children - i <= trailing_callbacks;
		if (trailing) {
			if (!is_acceptable_callback(argument, false)) {
				return FAILURE;
			}
		} else if (takes_callable(info)) {
			if (!is_acceptable_callback(argument, ZEND_TYPE_ALLOW_NULL(info->type))) {
				return FAILURE;
			}
		}
	}
	return SUCCESS;
}

zend_result check_function_call_arguments(zend_string *name, zend_ast *args)
{
	if (is_unserialize(name)) {
		if (args == nullptr || args->kind != ZEND_AST_ARG_LIST) {
			return FAILURE;
		}
		zend_ast_list *list = zend_ast_get_list(args);
		if (list->children != 2 || !is_no_classes_option(list->child[1])) {
			return FAILURE;
		}
	}
	zend_function *function = find_function(name);
	if (!is_vouched_for(name, function)) {
		return FAILURE;
	}
	return check_arguments(function, trailing_callbacks_of(name), args);
}

/* Methods are checked when their class is loaded already; looking a class
 * up never autoloads it. self, parent and static cannot be resolved here. */
zend_result check_static_call_arguments(zend_string *class_name, zend_string *method_name, zend_ast *args)
{
	zend_function *method = nullptr;
	MLDG_STATEMENT(verdict_uses_request) = true;
	zend_class_entry *scope = zend_lookup_class_ex(class_name, nullptr, ZEND_FETCH_CLASS_NO_AUTOLOAD);
	if (scope != nullptr) {
		method = static_cast<zend_function *>(zend_hash_find_ptr_lc(&scope->function_table, method_name));
	}
	return check_arguments(method, 0, args);
}
