/* Placing breakpoints without tracing: when the engine has parsed a file for
 * which breakpoints are registered in this request, a call of the trigger
 * function with the breakpoint's id is put in front of the statement at the
 * breakpoint's line, and the engine compiles the rewritten tree. */
#include "ast/ast.h"
#include "breakpoint/breakpoint.h"
#include "logpoint/logpoint.h"
#include "module_globals.h"
#include "snapshot/snapshot.h"

#include <cstring>

extern "C" {
#include "zend_smart_str.h"
}

static zend_ast_process_t previous_ast_process = nullptr;

static const char snapshot_trigger[] = SNAPSHOT_TRIGGER_FUNCTION;
static const char logpoint_trigger[] = LOGPOINT_TRIGGER_FUNCTION;

/* Nodes come from the request allocator, not the compiler's arena, and are
 * listed in ast_to_clean, which frees them at request end: the engine
 * destroys the tree after compiling it, which releases the literals' strings
 * but frees no node. */
static void *new_node(size_t size)
{
	void *node = emalloc(size);
	zval entry;
	ZVAL_PTR(&entry, node);
	zend_hash_next_index_insert(MLDG_AST(ast_to_clean), &entry);
	return node;
}

static void free_node_entry(zval *entry)
{
	efree(Z_PTR_P(entry));
}

static zend_ast *new_literal(zend_string *value, uint32_t line, zend_ast_attr attr)
{
	zend_ast_zval *node = static_cast<zend_ast_zval *>(new_node(sizeof(zend_ast_zval)));
	node->kind = ZEND_AST_ZVAL;
	node->attr = attr;
	ZVAL_STR(&node->val, value);
	Z_LINENO(node->val) = line;
	return reinterpret_cast<zend_ast *>(node);
}

static zend_ast_list *new_list(zend_ast_kind kind, uint32_t line, uint32_t children)
{
	zend_ast_list *list = static_cast<zend_ast_list *>(
		new_node(sizeof(zend_ast_list) - sizeof(zend_ast *) + sizeof(zend_ast *) * children));
	list->kind = kind;
	list->attr = 0;
	list->lineno = line;
	list->children = children;
	return list;
}

static zend_ast *new_call(const char *function, zend_ast *argument, uint32_t line)
{
	zend_ast *name = new_literal(zend_string_init(function, std::strlen(function), 0), line, ZEND_NAME_FQ);
	zend_ast_list *arguments = new_list(ZEND_AST_ARG_LIST, line, 1);
	arguments->child[0] = argument;
	zend_ast *call = static_cast<zend_ast *>(new_node(zend_ast_size(2)));
	call->kind = ZEND_AST_CALL;
	call->attr = 0;
	call->lineno = line;
	call->child[0] = name;
	call->child[1] = reinterpret_cast<zend_ast *>(arguments);
	return call;
}

/* moorlantern_debugger_snapshot('id'); as a statement list of two slots:
 * the call, and the statement it is placed in front of (none yet). */
static zend_ast *build_trigger_statement(const char *function, zend_string *id, uint32_t line)
{
	zend_ast_list *statement = new_list(ZEND_AST_STMT_LIST, line, 2);
	statement->child[0] = new_call(function, new_literal(zend_string_copy(id), line, 0), line);
	statement->child[1] = nullptr;
	return reinterpret_cast<zend_ast *>(statement);
}

/* The opcode cache's optimizer and its JIT assume that nothing reads a
 * function's variables by name unless its code calls compact(), extract()
 * or get_defined_vars() (or uses eval or variable variables): they drop
 * variables that are not read again, keep values in registers and free
 * arrays without looking at their reference count. A breakpoint reads the
 * variables by name, so the first trigger placed in each function (and in
 * the file's own code) becomes `trigger && compact([])`: the compact runs
 * only when the breakpoint fired, and one per function tells them so. */
static bool compact_available()
{
	zend_function *compact = static_cast<zend_function *>(
		zend_hash_str_find_ptr(CG(function_table), "compact", sizeof("compact") - 1));
	return compact != nullptr && compact->type == ZEND_INTERNAL_FUNCTION;
}

static void add_compact(zend_ast *trigger, uint32_t line)
{
	zend_ast_list *statement = zend_ast_get_list(trigger);
	zend_ast_list *no_names = new_list(ZEND_AST_ARRAY, line, 0);
	no_names->attr = ZEND_ARRAY_SYNTAX_SHORT;
	zend_ast *both = static_cast<zend_ast *>(new_node(zend_ast_size(2)));
	both->kind = ZEND_AST_AND;
	both->attr = 0;
	both->lineno = line;
	both->child[0] = statement->child[0];
	both->child[1] = new_call("compact", reinterpret_cast<zend_ast *>(no_names), line);
	statement->child[0] = both;
}

/* What placement needs to know: the trigger and its line, and which slots of
 * the file's top-level list the trigger may take. */
struct placement {
	zend_ast *trigger;
	uint32_t line;
	zend_ast_list *file;
	uint32_t first_free_top_slot; /* the lowest top-level slot it may take */
	zend_ast *function;           /* the function the trigger went into; null for the file's own code */
	/* for the status's name of that function: its class, property (of a
	 * hook) and namespace, each null where there is none */
	zend_ast *class_declaration;
	zend_ast *property_name;
	zend_ast *namespace_name;
	zend_ast *function_outside_class; /* `function` where the class's body was entered */
	/* the file's first `namespace Name;` statement (UINT32_MAX: none), and
	 * whether more follow, found once per file: a file of many statements
	 * is not searched again for each breakpoint */
	uint32_t first_namespace_statement;
	bool more_namespace_statements;
};

static zend_result place_trigger_statement(zend_ast *node, placement *where);
static zend_result place_in_class(zend_ast *declaration, placement *where);
static zend_result place_in_namespace_block(zend_ast *node, placement *where);
static void note_top_level_namespace(zend_ast_list *list, uint32_t index, placement *where);

/* assert() keeps the text of its argument for its message, made from the
 * syntax tree: a closure in it must not show a trigger. */
static bool is_assert_call(zend_ast *node)
{
	return node->kind == ZEND_AST_CALL && is_string_leaf(node->child[0])
		&& zend_string_equals_literal_ci(zend_ast_get_str(node->child[0]), "assert");
}

/* declare(ticks=N) runs the tick functions after every statement, the
 * trigger's too: such a file gets no trigger at all. */
static bool declares_ticks(zend_ast *node)
{
	if (node == nullptr || node->kind == ZEND_AST_ZVAL || node->kind == ZEND_AST_CONSTANT
	    || node->kind == ZEND_AST_ZNODE) {
		return false;
	}
	if (node->kind >= ZEND_AST_FUNC_DECL && node->kind <= MLD_LAST_CODE_DECLARATION) {
		zend_ast_decl *declaration = reinterpret_cast<zend_ast_decl *>(node);
		for (zend_ast *child : declaration->child) {
			if (declares_ticks(child)) {
				return true;
			}
		}
		return false;
	}
	if (zend_ast_is_list(node)) {
		zend_ast_list *list = zend_ast_get_list(node);
		for (uint32_t i = 0; i < list->children; i++) {
			if (declares_ticks(list->child[i])) {
				return true;
			}
		}
		return false;
	}
	if (node->kind == ZEND_AST_DECLARE && node->child[0] != nullptr && zend_ast_is_list(node->child[0])) {
		zend_ast_list *declares = zend_ast_get_list(node->child[0]);
		for (uint32_t i = 0; i < declares->children; i++) {
			zend_ast *name = declares->child[i] != nullptr ? declares->child[i]->child[0] : nullptr;
			if (is_string_leaf(name) && zend_string_equals_literal_ci(zend_ast_get_str(name), "ticks")) {
				return true;
			}
		}
	}
	const uint32_t children = zend_ast_get_num_children(node);
	for (uint32_t i = 0; i < children; i++) {
		if (declares_ticks(node->child[i])) {
			return true;
		}
	}
	return false;
}

/* The cheap test before that walk: `declare` is a keyword of any case, and
 * a text without the word holds no declare. While the tree is processed,
 * the scanner's buffer still holds the whole text being compiled (after
 * any change of encoding). */
static bool text_may_declare()
{
	const char *start = reinterpret_cast<const char *>(LANG_SCNG(yy_start));
	const char *end = reinterpret_cast<const char *>(LANG_SCNG(yy_limit));
	if (start == nullptr || end == nullptr || end < start) {
		return true;
	}
	return zend_memnistr(start, "declare", sizeof("declare") - 1, end) != nullptr;
}

/* A trigger placed by this compilation: the two-slot list of the call (with
 * its compact()) and the statement it runs before. */
static bool is_placed_trigger(zend_ast *node)
{
	if (node == nullptr || node->kind != ZEND_AST_STMT_LIST || zend_ast_get_list(node)->children != 2) {
		return false;
	}
	zend_ast *call = zend_ast_get_list(node)->child[0];
	if (call != nullptr && call->kind == ZEND_AST_AND) {
		call = call->child[0];
	}
	if (call == nullptr || call->kind != ZEND_AST_CALL || !is_string_leaf(call->child[0])) {
		return false;
	}
	zend_string *name = zend_ast_get_str(call->child[0]);
	return zend_string_equals_literal(name, SNAPSHOT_TRIGGER_FUNCTION)
		|| zend_string_equals_literal(name, LOGPOINT_TRIGGER_FUNCTION);
}

/* Statements that the engine accepts only at the start of a file: a declare
 * (strict_types, encoding) and the first namespace statement. Nothing may
 * stand before them. */
static bool must_stay_first(zend_ast *node)
{
	/* A declare with a block is refused for strict_types with its own
	 * message, which a statement in front of it would change. */
	return node != nullptr
		&& (node->kind == ZEND_AST_DECLARE || (node->kind == ZEND_AST_NAMESPACE && node->child[1] == nullptr));
}

/* In a file with braced namespaces no code may stand outside the blocks, so
 * the trigger takes no top-level slot at all; otherwise it never takes one
 * in the leading run of declares and namespace statements (a later
 * declare(ticks=1); may have code in front of it). */
static uint32_t first_free_top_slot(zend_ast_list *file)
{
	uint32_t first_free = 0;
	for (uint32_t i = 0; i < file->children; i++) {
		zend_ast *statement = file->child[i];
		if (statement != nullptr && statement->kind == ZEND_AST_NAMESPACE && statement->child[1] != nullptr) {
			return UINT32_MAX;
		}
	}
	for (uint32_t i = 0; i < file->children; i++) {
		if (must_stay_first(file->child[i])) {
			first_free = i + 1;
		} else if (file->child[i] != nullptr) {
			break;
		}
	}
	return first_free;
}

static uint32_t first_free_slot(zend_ast_list *list, const placement *where)
{
	return list == where->file ? where->first_free_top_slot : 0;
}

/* The trigger takes the slot; the statement there becomes its second child
 * and runs right after the call. */
static void take_slot(zend_ast_list *list, uint32_t index, placement *where)
{
	zend_ast_get_list(where->trigger)->child[1] = list->child[index];
	list->child[index] = where->trigger;
}

/* In front of the statement at `index` (or the first one after the slots
 * it may not take): inside that statement if it can hold the trigger,
 * otherwise in its slot. */
static zend_result place_before(zend_ast_list *list, uint32_t index, placement *where)
{
	const uint32_t first_free = first_free_slot(list, where);
	if (index < first_free) {
		index = first_free;
	}
	if (index >= list->children) {
		return FAILURE;
	}
	note_top_level_namespace(list, index, where);
	if (place_trigger_statement(list->child[index], where) == SUCCESS) {
		return SUCCESS;
	}
	take_slot(list, index, where);
	return SUCCESS;
}

/* Simple statements that began on an earlier line: the breakpoint's line is
 * one of their continuation lines, so the call goes before the next one. */
static bool goes_by_next_statement(zend_ast *candidate)
{
	return !zend_ast_is_list(candidate) && !zend_ast_is_special(candidate)
		&& (candidate->kind >> ZEND_AST_NUM_CHILDREN_SHIFT) != 4;
}

/* How many of the list's statements precede the last one that begins at or
 * before `line`, plus one (0: none does). Statements stand in the order of
 * their lines, null ones (empty statements) aside, so a long list (a file
 * of many functions) is halved down to a short stretch first. */
static uint32_t statements_begun_by(zend_ast_list *list, uint32_t line)
{
	uint32_t low = 0, high = list->children;
	while (high - low > 16) {
		uint32_t probe = low + (high - low) / 2;
		while (probe > low && list->child[probe] == nullptr) {
			probe--;
		}
		zend_ast *child = list->child[probe];
		if (child == nullptr) {
			break;
		}
		if (zend_ast_get_lineno(child) <= line) {
			low = probe + 1;
		} else {
			high = probe;
		}
	}
	uint32_t index = high;
	while (index > 0) {
		zend_ast *child = list->child[index - 1];
		if (child != nullptr && zend_ast_get_lineno(child) <= line) {
			break;
		}
		index--;
	}
	return index;
}

static zend_result place_in_statement_list(zend_ast_list *list, placement *where)
{
	/* The candidate: the last statement that begins at or before the line. */
	const uint32_t index = statements_begun_by(list, where->line);
	if (index == 0) {
		return FAILURE;
	}
	const uint32_t candidate_index = index - 1;
	/* A breakpoint placed earlier in this compilation holds the statement
	 * now: the rules apply to that statement, as if it stood alone, and a
	 * trigger placed in front of it runs after the earlier ones. */
	zend_ast_list *slot_list = list;
	uint32_t slot_index = candidate_index;
	zend_ast *candidate = list->child[candidate_index];
	while (is_placed_trigger(candidate)) {
		slot_list = zend_ast_get_list(candidate);
		slot_index = 1;
		candidate = slot_list->child[1];
	}
	note_top_level_namespace(list, candidate_index, where);
	if (candidate != nullptr && place_trigger_statement(candidate, where) == SUCCESS) {
		return SUCCESS;
	}
	const bool next_statement = candidate != nullptr && zend_ast_get_lineno(candidate) < where->line
		&& candidate_index + 1 < list->children && goes_by_next_statement(candidate);
	if (!next_statement && candidate_index >= first_free_slot(list, where)) {
		take_slot(slot_list, slot_index, where);
		return SUCCESS;
	}
	return place_before(list, candidate_index + 1, where);
}

static zend_result place_in_children_backwards(zend_ast **children, uint32_t count, placement *where)
{
	for (uint32_t i = count; i > 0; i--) {
		if (place_trigger_statement(children[i - 1], where) == SUCCESS) {
			return SUCCESS;
		}
	}
	return FAILURE;
}

/* Into the body of a function, method, closure or hook: the trigger then
 * counts for that code's compact(). */
static zend_result place_in_body(zend_ast *declaration, placement *where)
{
	zend_ast *outer = where->function;
	where->function = declaration;
	if (place_trigger_statement(reinterpret_cast<zend_ast_decl *>(declaration)->child[2], where) == SUCCESS) {
		return SUCCESS;
	}
	where->function = outer;
	return FAILURE;
}

/* Into a class's body (its declarations), noting the class. */
static zend_result place_in_class(zend_ast *declaration, placement *where)
{
	zend_ast *outer = where->class_declaration;
	zend_ast *outer_function = where->function_outside_class;
	where->class_declaration = declaration;
	where->function_outside_class = where->function;
	if (place_trigger_statement(reinterpret_cast<zend_ast_decl *>(declaration)->child[2], where) == SUCCESS) {
		return SUCCESS;
	}
	where->class_declaration = outer;
	where->function_outside_class = outer_function;
	return FAILURE;
}

/* Into `namespace Name { ... }`, noting the name. */
static zend_result place_in_namespace_block(zend_ast *node, placement *where)
{
	zend_ast *outer = where->namespace_name;
	where->namespace_name = node->child[0];
	if (place_trigger_statement(node->child[1], where) == SUCCESS) {
		return SUCCESS;
	}
	where->namespace_name = outer;
	return FAILURE;
}

static bool is_namespace_statement(const zend_ast *statement)
{
	return statement != nullptr && statement->kind == ZEND_AST_NAMESPACE && statement->child[1] == nullptr;
}

/* Fills where's first_namespace_statement and more_namespace_statements. */
static void find_namespace_statements(zend_ast_list *file, placement *where)
{
	where->first_namespace_statement = UINT32_MAX;
	where->more_namespace_statements = false;
	for (uint32_t i = 0; i < file->children; i++) {
		if (!is_namespace_statement(file->child[i])) {
			continue;
		}
		if (where->first_namespace_statement != UINT32_MAX) {
			where->more_namespace_statements = true;
			return;
		}
		where->first_namespace_statement = i;
	}
}

/* Before the trigger goes into or before the file's statement at `index`:
 * the namespace of that statement is that of the last `namespace Name;`
 * in front of it. */
static void note_top_level_namespace(zend_ast_list *list, uint32_t index, placement *where)
{
	if (list != where->file || where->first_namespace_statement == UINT32_MAX) {
		return;
	}
	if (!where->more_namespace_statements) {
		where->namespace_name = index >= where->first_namespace_statement
			? list->child[where->first_namespace_statement]->child[0]
			: nullptr;
		return;
	}
	where->namespace_name = nullptr;
	for (uint32_t i = index < list->children ? index + 1 : list->children; i > 0; i--) {
		if (is_namespace_statement(list->child[i - 1])) {
			where->namespace_name = list->child[i - 1]->child[0];
			return;
		}
	}
}

/* A line inside a property hook's block body gets the trigger there, and
 * it runs inside the hook. The list of hooks holds declarations only and an
 * `=>` body is an expression: neither ever takes the trigger, which then
 * goes where any other line of the declaration sends it. */
static zend_result place_in_property_hooks(zend_ast *hooks, zend_ast *property_name, placement *where)
{
	if (hooks == nullptr) {
		return FAILURE;
	}
	zend_ast_list *list = zend_ast_get_list(hooks);
	for (uint32_t i = list->children; i > 0; i--) {
		zend_ast *hook = list->child[i - 1];
		if (!is_property_hook(hook)) {
			continue;
		}
		zend_ast_decl *declaration = reinterpret_cast<zend_ast_decl *>(hook);
		if (declaration->start_lineno > where->line) {
			continue;
		}
		const bool has_block =
			declaration->child[2] != nullptr && declaration->child[2]->kind == ZEND_AST_STMT_LIST;
		if (!has_block || where->line > declaration->end_lineno) {
			return FAILURE;
		}
		where->property_name = property_name;
		return place_in_body(hook, where);
	}
	return FAILURE;
}

/* The hooks of a constructor's promoted parameters. */
static zend_result place_in_parameter_hooks(zend_ast *parameters, placement *where)
{
	if (parameters == nullptr) {
		return FAILURE;
	}
	zend_ast_list *list = zend_ast_get_list(parameters);
	for (uint32_t i = list->children; i > 0; i--) {
		zend_ast *parameter = list->child[i - 1];
		if (parameter != nullptr
		    && place_in_property_hooks(property_hooks_of(parameter), parameter->child[1], where) == SUCCESS) {
			return SUCCESS;
		}
	}
	return FAILURE;
}

/* Places the trigger somewhere at or below `node`; changes the tree only on
 * success, and then in exactly one list slot. */
static zend_result place_trigger_statement(zend_ast *node, placement *where)
{
	while (true) {
		if (node == nullptr) {
			return FAILURE;
		}
		if (node->kind == ZEND_AST_IF) {
			zend_ast_list *branches = zend_ast_get_list(node);
			const bool reaches = (branches->children > 0 && branches->child[0] != nullptr
			                      && zend_ast_get_lineno(branches->child[0]) < where->line)
				|| zend_ast_get_lineno(node) <= where->line;
			return reaches ? place_in_children_backwards(branches->child, branches->children, where)
				       : FAILURE;
		}
		if (zend_ast_get_lineno(node) > where->line) {
			return FAILURE;
		}
		if (node->kind == ZEND_AST_STMT_LIST) {
			return place_in_statement_list(zend_ast_get_list(node), where);
		}
		if (zend_ast_is_list(node)) {
			zend_ast_list *list = zend_ast_get_list(node);
			return place_in_children_backwards(list->child, list->children, where);
		}
		switch (node->kind) {
			case ZEND_AST_FUNC_DECL:
			case ZEND_AST_CLOSURE:
			case ZEND_AST_ARROW_FUNC:
				/* the body: a statement list, or an arrow function's return */
				return place_in_body(node, where);
			case ZEND_AST_METHOD:
				if (place_in_body(node, where) == SUCCESS) {
					return SUCCESS;
				}
				return place_in_parameter_hooks(reinterpret_cast<zend_ast_decl *>(node)->child[0],
				                                where);
			case ZEND_AST_PROP_ELEM:
				/* its default is a constant expression: only hooks hold statements */
				return place_in_property_hooks(property_hooks_of(node), node->child[0], where);
			case ZEND_AST_CLASS:
				return place_in_class(node, where);
			case ZEND_AST_NAMESPACE:
				if (node->child[1] != nullptr) {
					return place_in_namespace_block(node, where);
				}
				return FAILURE;
			default:
				break;
		}
		if (zend_ast_is_special(node) || is_assert_call(node)) {
			return FAILURE;
		}
		return place_in_children_backwards(node->child, zend_ast_get_num_children(node), where);
	}
}

/* A name from the tree, or null. */
static zend_string *name_of(zend_ast *node)
{
	return node != nullptr && node->kind == ZEND_AST_ZVAL && Z_TYPE_P(zend_ast_get_zval(node)) == IS_STRING
		? zend_ast_get_str(node)
		: nullptr;
}

/* "Namespace\Name", or the name alone outside a namespace. */
static void append_qualified(smart_str *text, zend_string *name, const placement *where)
{
	zend_string *space = name_of(where->namespace_name);
	if (space != nullptr && ZSTR_LEN(space) > 0) {
		smart_str_append(text, space);
		smart_str_appendc(text, '\\');
	}
	smart_str_append(text, name);
}

/* The code the trigger runs in, named as PHP names it in a stack trace:
 * "Name\function", "Class::method", "{closure}", "Class::$property::get";
 * null for the file's own code. */
static zend_string *placed_function_name(const placement *where)
{
	if (where->function == nullptr) {
		return nullptr;
	}
	const zend_ast_decl *function = reinterpret_cast<const zend_ast_decl *>(where->function);
	if (function->kind == ZEND_AST_CLOSURE || function->kind == ZEND_AST_ARROW_FUNC) {
		return zend_string_init(ZEND_STRL("{closure}"), 0);
	}
	smart_str text = {};
	if (function->kind != ZEND_AST_FUNC_DECL && where->class_declaration != nullptr) {
		const zend_ast_decl *klass = reinterpret_cast<const zend_ast_decl *>(where->class_declaration);
		if ((klass->flags & ZEND_ACC_ANON_CLASS) != 0 || klass->name == nullptr) {
			smart_str_appends(&text, "class@anonymous");
		} else {
			append_qualified(&text, klass->name, where);
		}
		smart_str_appends(&text, "::");
		zend_string *property = is_property_hook(where->function) ? name_of(where->property_name) : nullptr;
		if (property != nullptr) {
			smart_str_appendc(&text, '$');
			smart_str_append(&text, property);
			smart_str_appends(&text, "::");
		}
		smart_str_append(&text, function->name);
	} else {
		append_qualified(&text, function->name, where);
	}
	return smart_str_extract(&text);
}

/* The line of the statement the trigger runs before. One among a class's
 * declarations runs where the code around the class declares it: before
 * the class's own line. */
static uint32_t placed_line(const placement *where)
{
	if (where->class_declaration != nullptr && where->function == where->function_outside_class) {
		return zend_ast_get_lineno(where->class_declaration);
	}
	zend_ast *statement = zend_ast_get_list(where->trigger)->child[1];
	return statement != nullptr ? zend_ast_get_lineno(statement) : where->line;
}

/* `with_compact` holds the functions (by address; 0 for the file's own
 * code) that already have a trigger with compact(), or is null when
 * compact() is not available. Every breakpoint's outcome is noted for the
 * record of the file and the status. */
static void inject_breakpoints(zend_ast *root, zend_string *path, HashTable *list, const char *function,
                               HashTable *with_compact)
{
	zend_ast_list *file = zend_ast_get_list(root);
	const uint32_t first_free = first_free_top_slot(file);
	placement namespaces = {};
	find_namespace_statements(file, &namespaces);
	void *entry;
	ZEND_HASH_FOREACH_PTR(list, entry) {
		breakpoint_record *record = static_cast<breakpoint_record *>(entry);
		/* Lines compare by their low 32 bits, as the engine keeps them. */
		const uint32_t line = static_cast<uint32_t>(record->lineno);
		placement where = {build_trigger_statement(function, record->id, line),
		                   line,
		                   file,
		                   first_free,
		                   nullptr,
		                   nullptr,
		                   nullptr,
		                   nullptr};
		where.first_namespace_statement = namespaces.first_namespace_statement;
		where.more_namespace_statements = namespaces.more_namespace_statements;
		zend_string *key = placement_key(record->kind, record->lineno, record->id);
		if (place_trigger_statement(root, &where) == SUCCESS) {
			record_placement_outcome(path, key, placed_line(&where), false, placed_function_name(&where));
			const zend_ulong function_key = reinterpret_cast<zend_ulong>(where.function);
			if (with_compact != nullptr
			    && zend_hash_index_add_empty_element(with_compact, function_key) != nullptr) {
				add_compact(where.trigger, line);
			}
		} else {
			record_placement_outcome(path, key, 0, false, nullptr);
			/* Its two strings go now; the nodes stay listed until request end. */
			zend_ast_destroy(where.trigger);
		}
		zend_string_release(key);
	} ZEND_HASH_FOREACH_END();
}

/* A file that declares ticks gets no trigger: each breakpoint is noted as
 * not placed, for that reason. */
static void note_unplaced_for_ticks(zend_string *path, HashTable *list)
{
	void *entry;
	ZEND_HASH_FOREACH_PTR(list, entry) {
		breakpoint_record *record = static_cast<breakpoint_record *>(entry);
		zend_string *key = placement_key(record->kind, record->lineno, record->id);
		record_placement_outcome(path, key, 0, true, nullptr);
		zend_string_release(key);
	} ZEND_HASH_FOREACH_END();
}

static void breakpoint_ast_process(zend_ast *root) noexcept
{
	/* Outside a request (preloading, say) there are no tables and no work. */
	HashTable *snapshots_by_file = MLDG_SNAPSHOT(snapshots_by_file);
	HashTable *logpoints_by_file = MLDG_LOGPOINT(logpoints_by_file);
	zend_string *path = zend_get_compiled_filename();
	if (snapshots_by_file != nullptr && logpoints_by_file != nullptr && MLDG_AST(ast_to_clean) != nullptr
	    && path != nullptr && root != nullptr && root->kind == ZEND_AST_STMT_LIST) {
		HashTable *snapshots = static_cast<HashTable *>(zend_hash_find_ptr(snapshots_by_file, path));
		HashTable *logpoints = static_cast<HashTable *>(zend_hash_find_ptr(logpoints_by_file, path));
		/* Also a compilation that places nothing: if the cache keeps it, the
		 * file's cached code carries no trigger. */
		const bool has_breakpoints = snapshots != nullptr || logpoints != nullptr;
		reset_injected_breakpoints(path, has_breakpoints);
		if (has_breakpoints && text_may_declare() && declares_ticks(root)) {
			if (snapshots != nullptr) {
				note_unplaced_for_ticks(path, snapshots);
			}
			if (logpoints != nullptr) {
				note_unplaced_for_ticks(path, logpoints);
			}
		} else if (has_breakpoints) {
			HashTable with_compact;
			zend_hash_init(&with_compact, 8, nullptr, nullptr, 0);
			HashTable *compact_in = compact_available() ? &with_compact : nullptr;
			if (snapshots != nullptr) {
				inject_breakpoints(root, path, snapshots, snapshot_trigger, compact_in);
			}
			if (logpoints != nullptr) {
				inject_breakpoints(root, path, logpoints, logpoint_trigger, compact_in);
			}
			zend_hash_destroy(&with_compact);
		}
	}
	if (previous_ast_process != nullptr) {
		previous_ast_process(root);
	}
}

void ast_module_init()
{
	previous_ast_process = zend_ast_process;
	zend_ast_process = breakpoint_ast_process;
}

void ast_module_shutdown()
{
	zend_ast_process = previous_ast_process;
}

void ast_request_init()
{
	HashTable *nodes = static_cast<HashTable *>(emalloc(sizeof(HashTable)));
	zend_hash_init(nodes, 8, nullptr, free_node_entry, 0);
	MLDG_AST(ast_to_clean) = nodes;
}

void ast_request_shutdown()
{
	free_request_table(&MLDG_AST(ast_to_clean));
}
