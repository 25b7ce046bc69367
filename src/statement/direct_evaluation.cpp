/* A faster way to run the commonest conditions and expressions: reads of
 * variables, elements and public properties, literals, constants,
 * comparisons, arithmetic, logic and a few built-ins, evaluated straight from
 * the syntax tree against the variables of the code at the breakpoint, with
 * no engine frame to set up.
 *
 * It only ever gives the result the compiled code would give. It gives up,
 * and the compiled code runs instead, wherever the compiled code could do
 * more than return a value: a warning (an undefined variable, element or
 * property), an error, a magic method, a conversion that may complain. Giving
 * up is always safe because nothing here runs application code or changes
 * anything. */
#include "statement/statement.h"

#include <cstring>

enum direct_kind : uint8_t {
	DIRECT_LITERAL,
	DIRECT_CONSTANT,
	DIRECT_VARIABLE,
	DIRECT_THIS,
	DIRECT_ELEMENT,
	DIRECT_PROPERTY,
	DIRECT_NOT,
	DIRECT_NEGATE,  /* unary minus and plus: a product with -1 or 1 */
	DIRECT_BINARY,  /* an operator of the engine, by opcode */
	DIRECT_SWAPPED, /* > and >=: the engine's < and <= with swapped operands */
	DIRECT_AND,
	DIRECT_OR,
	DIRECT_CONDITIONAL,
	DIRECT_ISSET,
	DIRECT_EMPTY,
	DIRECT_STRLEN,
	DIRECT_COUNT,
};

struct direct_node {
	direct_kind kind;
	uint8_t opcode;     /* DIRECT_BINARY, DIRECT_SWAPPED */
	direct_node *left;  /* operand, container, condition */
	direct_node *right; /* operand, key, the "then" value (null for ?:) */
	direct_node *otherwise;
	zval value;        /* DIRECT_LITERAL value; DIRECT_NEGATE factor; DIRECT_THIS: the object, borrowed;
	                    * DIRECT_STRLEN, DIRECT_COUNT: the engine function, for its guards */
	zend_string *name; /* variable, constant or property name */
	uint32_t slot;     /* DIRECT_VARIABLE: last slot found for the name */
};

static const uint32_t no_slot = UINT32_MAX;

static direct_node *new_direct_node(direct_kind kind)
{
	direct_node *node = static_cast<direct_node *>(ecalloc(1, sizeof(direct_node)));
	node->kind = kind;
	ZVAL_UNDEF(&node->value);
	node->slot = no_slot;
	return node;
}

void release_direct_form(direct_node *node)
{
	if (node == nullptr) {
		return;
	}
	release_direct_form(node->left);
	release_direct_form(node->right);
	release_direct_form(node->otherwise);
	if (node->kind != DIRECT_THIS) {
		zval_ptr_dtor(&node->value); /* a THIS node's value is a borrowed alias */
	}
	if (node->name != nullptr) {
		zend_string_release(node->name);
	}
	efree(node);
}

/* Interned, as the compiler interns the names of variables: the lookup at
 * every hit then mostly compares pointers. */
static zend_string *interned_name(zend_string *name)
{
	return zend_new_interned_string(zend_string_copy(name));
}

static direct_node *build_node(zend_ast *ast);

static direct_node *build_pair(direct_kind kind, zend_ast *left, zend_ast *right)
{
	direct_node *first = build_node(left);
	direct_node *second = first != nullptr ? build_node(right) : nullptr;
	if (second == nullptr) {
		release_direct_form(first);
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->left = first;
	node->right = second;
	return node;
}

static bool is_direct_binary_opcode(uint32_t opcode)
{
	switch (opcode) {
		case ZEND_ADD:
		case ZEND_SUB:
		case ZEND_MUL:
		case ZEND_DIV:
		case ZEND_MOD:
		case ZEND_CONCAT:
		case ZEND_IS_IDENTICAL:
		case ZEND_IS_NOT_IDENTICAL:
		case ZEND_IS_EQUAL:
		case ZEND_IS_NOT_EQUAL:
		case ZEND_IS_SMALLER:
		case ZEND_IS_SMALLER_OR_EQUAL:
		case ZEND_SPACESHIP:
		case ZEND_BOOL_XOR:
			return true;
		default:
			return false;
	}
}

static direct_node *build_name_node(direct_kind kind, zend_ast *name)
{
	if (!is_string_leaf(name)) {
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->name = interned_name(zend_ast_get_str(name));
	return node;
}

static direct_node *build_constant(zend_ast *ast)
{
	zend_ast *name = ast->child[0];
	if (!is_string_leaf(name)) {
		return nullptr;
	}
	zend_string *text = zend_ast_get_str(name);
	if (std::memchr(ZSTR_VAL(text), '\\', ZSTR_LEN(text)) != nullptr
	    || zend_string_equals_literal(text, "__COMPILER_HALT_OFFSET__")) {
		return nullptr;
	}
	direct_node *node = new_direct_node(DIRECT_LITERAL);
	if (zend_string_equals_literal_ci(text, "true")) {
		ZVAL_TRUE(&node->value);
	} else if (zend_string_equals_literal_ci(text, "false")) {
		ZVAL_FALSE(&node->value);
	} else if (zend_string_equals_literal_ci(text, "null")) {
		ZVAL_NULL(&node->value);
	} else {
		node->kind = DIRECT_CONSTANT;
		node->name = interned_name(text);
	}
	return node;
}

/* strlen() and count() of one plain argument, which the compiler turns into
 * opcodes of their own. */
static direct_node *build_call(zend_ast *ast)
{
	zend_ast *name = ast->child[0];
	zend_ast *arguments = ast->child[1];
	if (!is_string_leaf(name) || arguments == nullptr || arguments->kind != ZEND_AST_ARG_LIST) {
		return nullptr;
	}
	zend_ast_list *list = zend_ast_get_list(arguments);
	if (list->children != 1 || list->child[0] == nullptr || list->child[0]->kind == ZEND_AST_UNPACK
	    || list->child[0]->kind == ZEND_AST_NAMED_ARG) {
		return nullptr;
	}
	zend_string *function_name = zend_ast_get_str(name);
	direct_kind kind;
	if (zend_string_equals_literal_ci(function_name, "strlen")) {
		kind = DIRECT_STRLEN;
	} else if (zend_string_equals_literal_ci(function_name, "count")) {
		kind = DIRECT_COUNT;
	} else {
		return nullptr;
	}
	direct_node *argument = build_node(list->child[0]);
	if (argument == nullptr) {
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->left = argument;
	/* The engine's function, for the guards of the call. */
	zend_function *function = static_cast<zend_function *>(
		zend_hash_str_find_ptr(EG(function_table), kind == DIRECT_STRLEN ? "strlen" : "count",
	                               kind == DIRECT_STRLEN ? sizeof("strlen") - 1 : sizeof("count") - 1));
	if (function == nullptr) {
		release_direct_form(node);
		return nullptr;
	}
	ZVAL_PTR(&node->value, function);
	return node;
}

/* isset() and empty() of variables and array elements. */
static direct_node *build_test(direct_kind kind, zend_ast *operand)
{
	if (operand == nullptr || (operand->kind != ZEND_AST_VAR && operand->kind != ZEND_AST_DIM)) {
		return nullptr;
	}
	direct_node *tested = build_node(operand);
	if (tested == nullptr || tested->kind == DIRECT_THIS) {
		release_direct_form(tested);
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->left = tested;
	return node;
}

static direct_node *build_conditional(zend_ast *ast)
{
	direct_node *condition = build_node(ast->child[0]);
	if (condition == nullptr) {
		return nullptr;
	}
	direct_node *node = new_direct_node(DIRECT_CONDITIONAL);
	node->left = condition;
	if (ast->child[1] != nullptr && (node->right = build_node(ast->child[1])) == nullptr) {
		release_direct_form(node);
		return nullptr;
	}
	if ((node->otherwise = build_node(ast->child[2])) == nullptr) {
		release_direct_form(node);
		return nullptr;
	}
	return node;
}

static direct_node *build_node(zend_ast *ast)
{
	if (ast == nullptr) {
		return nullptr;
	}
	switch (ast->kind) {
		case ZEND_AST_ZVAL: {
			direct_node *node = new_direct_node(DIRECT_LITERAL);
			ZVAL_COPY(&node->value, zend_ast_get_zval(ast));
			return node;
		}
		case ZEND_AST_CONST:
			return build_constant(ast);
		case ZEND_AST_VAR: {
			direct_node *node = build_name_node(DIRECT_VARIABLE, ast->child[0]);
			if (node == nullptr) {
				return nullptr; /* $$name */
			}
			if (zend_string_equals_literal(node->name, "this")) {
				node->kind = DIRECT_THIS;
			} else if (zend_hash_exists(CG(auto_globals), node->name)) {
				release_direct_form(node);
				return nullptr;
			}
			return node;
		}
		case ZEND_AST_DIM:
			return build_pair(DIRECT_ELEMENT, ast->child[0], ast->child[1]);
		case ZEND_AST_PROP: {
			zend_ast *name = ast->child[1];
			if (!is_string_leaf(name)) {
				return nullptr;
			}
			direct_node *object = build_node(ast->child[0]);
			if (object == nullptr) {
				return nullptr;
			}
			direct_node *node = new_direct_node(DIRECT_PROPERTY);
			node->left = object;
			node->name = interned_name(zend_ast_get_str(name));
			return node;
		}
		case ZEND_AST_UNARY_OP: {
			if (ast->attr != ZEND_BOOL_NOT) {
				return nullptr;
			}
			direct_node *operand = build_node(ast->child[0]);
			if (operand == nullptr) {
				return nullptr;
			}
			direct_node *node = new_direct_node(DIRECT_NOT);
			node->left = operand;
			return node;
		}
		case ZEND_AST_UNARY_MINUS:
		case ZEND_AST_UNARY_PLUS: {
			direct_node *operand = build_node(ast->child[0]);
			if (operand == nullptr) {
				return nullptr;
			}
			direct_node *node = new_direct_node(DIRECT_NEGATE);
			node->left = operand;
			ZVAL_LONG(&node->value, ast->kind == ZEND_AST_UNARY_MINUS ? -1 : 1);
			return node;
		}
		case ZEND_AST_BINARY_OP: {
			if (!is_direct_binary_opcode(ast->attr)) {
				return nullptr;
			}
			direct_node *node = build_pair(DIRECT_BINARY, ast->child[0], ast->child[1]);
			if (node != nullptr) {
				node->opcode = static_cast<uint8_t>(ast->attr);
			}
			return node;
		}
		case ZEND_AST_GREATER:
		case ZEND_AST_GREATER_EQUAL: {
			direct_node *node = build_pair(DIRECT_SWAPPED, ast->child[0], ast->child[1]);
			if (node != nullptr) {
				node->opcode =
					ast->kind == ZEND_AST_GREATER ? ZEND_IS_SMALLER : ZEND_IS_SMALLER_OR_EQUAL;
			}
			return node;
		}
		case ZEND_AST_AND:
			return build_pair(DIRECT_AND, ast->child[0], ast->child[1]);
		case ZEND_AST_OR:
			return build_pair(DIRECT_OR, ast->child[0], ast->child[1]);
		case ZEND_AST_CONDITIONAL:
			return build_conditional(ast);
		case ZEND_AST_ISSET:
			return build_test(DIRECT_ISSET, ast->child[0]);
		case ZEND_AST_EMPTY:
			return build_test(DIRECT_EMPTY, ast->child[0]);
		case ZEND_AST_CALL:
			return build_call(ast);
		default:
			return nullptr;
	}
}

direct_node *build_direct_form(zend_string *text)
{
	/* Parsed as the statement that validation accepted. */
	zend_lex_state saved_state;
	zend_ast *tree = nullptr;
	if (parse_statement(text, &tree, &saved_state) == FAILURE) {
		return nullptr;
	}
	direct_node *form = nullptr;
	/* One expression statement and nothing else. */
	if (tree != nullptr && tree->kind == ZEND_AST_STMT_LIST) {
		zend_ast_list *statements = zend_ast_get_list(tree);
		zend_ast *only = nullptr;
		uint32_t count = 0;
		for (uint32_t i = 0; i < statements->children; i++) {
			if (statements->child[i] != nullptr) {
				only = statements->child[i];
				count++;
			}
		}
		if (count == 1) {
			form = build_node(only);
		}
	}
	release_statement_tree(tree, &saved_state);
	return form;
}

static zval *defined_value(zval *value)
{
	if (value == nullptr) {
		return nullptr;
	}
	if (Z_TYPE_P(value) == IS_INDIRECT) {
		value = Z_INDIRECT_P(value);
	}
	ZVAL_DEREF(value);
	return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
}

static zval *find_variable_by_name(direct_node *node, zend_execute_data *frame)
{
	const zend_op_array *code = &frame->func->op_array;
	for (int i = 0; i < code->last_var; i++) {
		if (zend_string_equals(code->vars[i], node->name)) {
			node->slot = static_cast<uint32_t>(i);
			return defined_value(ZEND_CALL_VAR_NUM(frame, i));
		}
	}
	if ((ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) && frame->symbol_table != nullptr) {
		return defined_value(zend_hash_find(frame->symbol_table, node->name));
	}
	return nullptr;
}

/* The variable's value in the frame, or null when it is not defined. The
 * slot found last time is tried first: both names are interned, so the
 * test is a comparison of pointers. */
static inline zval *find_variable(direct_node *node, zend_execute_data *frame)
{
	const zend_op_array *code = &frame->func->op_array;
	const uint32_t slot = node->slot;
	if (EXPECTED(slot < static_cast<uint32_t>(code->last_var) && code->vars[slot] == node->name)) {
		zval *value = ZEND_CALL_VAR_NUM(frame, slot);
		ZVAL_DEREF(value);
		return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
	}
	return find_variable_by_name(node, frame);
}

/* An instance property that is set and that the breakpoint's scope reads
 * without a magic method or a visibility rule to work out. */
static zval *find_property(zend_object *object, zend_string *name, zend_execute_data *frame)
{
	if (object->handlers->read_property != zend_std_read_property || object->ce->__get != nullptr
	    || ZSTR_LEN(name) == 0 || ZSTR_VAL(name)[0] == '\0') {
		return nullptr;
	}
	zend_property_info *info =
		static_cast<zend_property_info *>(zend_hash_find_ptr(&object->ce->properties_info, name));
	if (info == nullptr) {
		return object->properties != nullptr ? defined_value(zend_hash_find(object->properties, name))
						     : nullptr;
	}
	const bool public_as_declared = (info->flags & (ZEND_ACC_PUBLIC | ZEND_ACC_CHANGED)) == ZEND_ACC_PUBLIC;
	if ((info->flags & ZEND_ACC_STATIC) || (!public_as_declared && info->ce != frame->func->common.scope)) {
		return nullptr;
	}
	return defined_value(OBJ_PROP(object, info->offset));
}

static zval *find_element(zval *container, zval *key)
{
	if (Z_TYPE_P(container) != IS_ARRAY) {
		return nullptr;
	}
	if (Z_TYPE_P(key) == IS_LONG) {
		return defined_value(zend_hash_index_find(Z_ARRVAL_P(container), Z_LVAL_P(key)));
	}
	if (Z_TYPE_P(key) == IS_STRING) {
		return defined_value(zend_symtable_find(Z_ARRVAL_P(container), Z_STR_P(key)));
	}
	return nullptr;
}

static bool is_scalar(const zval *value)
{
	return Z_TYPE_P(value) <= IS_STRING;
}

static bool is_number(const zval *value)
{
	return Z_TYPE_P(value) == IS_LONG || Z_TYPE_P(value) == IS_DOUBLE;
}

/* Whether the engine's operator gives its result for these operands without
 * a warning, an error or a call into the application. */
static bool operator_is_quiet(uint8_t opcode, const zval *left, const zval *right)
{
	switch (opcode) {
		case ZEND_ADD:
		case ZEND_SUB:
		case ZEND_MUL:
			return is_number(left) && is_number(right);
		case ZEND_DIV:
			return is_number(left) && is_number(right)
				&& (Z_TYPE_P(right) == IS_LONG ? Z_LVAL_P(right) != 0 : Z_DVAL_P(right) != 0.0);
		case ZEND_MOD:
			return Z_TYPE_P(left) == IS_LONG && Z_TYPE_P(right) == IS_LONG && Z_LVAL_P(right) != 0;
		case ZEND_CONCAT:
		case ZEND_IS_EQUAL:
		case ZEND_IS_NOT_EQUAL:
		case ZEND_IS_SMALLER:
		case ZEND_IS_SMALLER_OR_EQUAL:
		case ZEND_SPACESHIP:
			return is_scalar(left) && is_scalar(right);
		case ZEND_IS_IDENTICAL:
		case ZEND_IS_NOT_IDENTICAL:
			return Z_TYPE_P(left) != IS_ARRAY && Z_TYPE_P(right) != IS_ARRAY;
		case ZEND_BOOL_XOR:
			return true;
		default:
			return false;
	}
}

/* Comparisons of two integers, as the engine's own fast paths do them. */
static bool compare_integers(uint8_t opcode, const zval *left, const zval *right, zval *result)
{
	if (Z_TYPE_P(left) != IS_LONG || Z_TYPE_P(right) != IS_LONG) {
		return false;
	}
	const zend_long a = Z_LVAL_P(left), b = Z_LVAL_P(right);
	switch (opcode) {
		case ZEND_IS_SMALLER:
			ZVAL_BOOL(result, a < b);
			return true;
		case ZEND_IS_SMALLER_OR_EQUAL:
			ZVAL_BOOL(result, a <= b);
			return true;
		case ZEND_IS_EQUAL:
		case ZEND_IS_IDENTICAL:
			ZVAL_BOOL(result, a == b);
			return true;
		case ZEND_IS_NOT_EQUAL:
		case ZEND_IS_NOT_IDENTICAL:
			ZVAL_BOOL(result, a != b);
			return true;
		default:
			return false;
	}
}

static bool evaluate_node(direct_node *node, zend_execute_data *frame, zval *result);

/* A value read without copying it where the frame, an object, an array or a
 * constant holds it, or computed into `scratch`; null when it cannot be
 * evaluated here. Nothing runs while a borrowed value is in use, so nothing
 * can free it. */
static zval *find_value(direct_node *node, zend_execute_data *frame, zval *scratch);

static void release_scratch(zval *value, zval *scratch)
{
	if (value == scratch) {
		zval_ptr_dtor(scratch);
	}
}

/* Containers are only ever borrowed: a computed one would be the sole owner
 * of what is read from it. */
static zval *find_container(direct_node *node, zend_execute_data *frame, zval *scratch)
{
	zval *container = find_value(node, frame, scratch);
	if (container == scratch && Z_REFCOUNTED_P(scratch) && Z_REFCOUNT_P(scratch) == 1) {
		zval_ptr_dtor(scratch);
		return nullptr;
	}
	return container;
}

static zval *find_value(direct_node *node, zend_execute_data *frame, zval *scratch)
{
	switch (node->kind) {
		case DIRECT_LITERAL:
			return &node->value;
		case DIRECT_VARIABLE:
			return find_variable(node, frame);
		case DIRECT_THIS:
			if (Z_TYPE(frame->This) != IS_OBJECT) {
				return nullptr;
			}
			/* Not a copy: This carries call flags beside its type. */
			ZVAL_OBJ(&node->value, Z_OBJ(frame->This));
			return &node->value;
		case DIRECT_CONSTANT: {
			zend_constant *constant =
				static_cast<zend_constant *>(zend_hash_find_ptr(EG(zend_constants), node->name));
			return constant == nullptr || (ZEND_CONSTANT_FLAGS(constant) & CONST_DEPRECATED)
				? nullptr
				: &constant->value;
		}
		case DIRECT_ELEMENT: {
			zval container_scratch, key_scratch;
			zval *container = find_container(node->left, frame, &container_scratch);
			if (container == nullptr) {
				return nullptr;
			}
			zval *key = find_value(node->right, frame, &key_scratch);
			zval *value = key != nullptr ? find_element(container, key) : nullptr;
			if (key != nullptr) {
				release_scratch(key, &key_scratch);
			}
			release_scratch(container, &container_scratch);
			return value;
		}
		case DIRECT_PROPERTY: {
			zval object_scratch;
			zval *object = find_container(node->left, frame, &object_scratch);
			if (object == nullptr) {
				return nullptr;
			}
			zval *value = Z_TYPE_P(object) == IS_OBJECT ? find_property(Z_OBJ_P(object), node->name, frame)
								    : nullptr;
			release_scratch(object, &object_scratch);
			return value;
		}
		default:
			return evaluate_node(node, frame, scratch) ? scratch : nullptr;
	}
}

enum lookup_outcome { LOOKUP_FOUND, LOOKUP_MISSING, LOOKUP_UNKNOWN };

/* What isset() and empty() see, borrowed: a variable or element that is
 * missing (or inside something missing or null) is quietly not set; an
 * element of anything but an array is left to the compiled code. */
static lookup_outcome look_up_quietly(direct_node *node, zend_execute_data *frame, zval **value)
{
	if (node->kind == DIRECT_VARIABLE) {
		*value = find_variable(node, frame);
		return *value != nullptr ? LOOKUP_FOUND : LOOKUP_MISSING;
	}
	if (node->kind != DIRECT_ELEMENT) {
		zval scratch;
		*value = find_container(node, frame, &scratch);
		if (*value == &scratch) {
			zval_ptr_dtor(&scratch); /* still held elsewhere */
			return LOOKUP_UNKNOWN;
		}
		return *value != nullptr ? LOOKUP_FOUND : LOOKUP_UNKNOWN;
	}
	zval *container = nullptr;
	const lookup_outcome outcome = look_up_quietly(node->left, frame, &container);
	if (outcome != LOOKUP_FOUND) {
		return outcome;
	}
	if (Z_TYPE_P(container) == IS_NULL) {
		return LOOKUP_MISSING;
	}
	zval key_scratch;
	zval *key = Z_TYPE_P(container) == IS_ARRAY ? find_value(node->right, frame, &key_scratch) : nullptr;
	if (key == nullptr) {
		return LOOKUP_UNKNOWN;
	}
	lookup_outcome found = LOOKUP_UNKNOWN;
	if (Z_TYPE_P(key) == IS_LONG || Z_TYPE_P(key) == IS_STRING) {
		*value = find_element(container, key);
		found = *value != nullptr ? LOOKUP_FOUND : LOOKUP_MISSING;
	}
	release_scratch(key, &key_scratch);
	return found;
}

/* Literals, constants and variables are read without scratch space. */
static inline bool is_read_in_place(const direct_node *node)
{
	return node->kind == DIRECT_LITERAL || node->kind == DIRECT_VARIABLE || node->kind == DIRECT_CONSTANT;
}

/* Most operands are literals and variables: read here, without a call. */
static inline zval *find_operand(direct_node *node, zend_execute_data *frame, zval *scratch)
{
	if (node->kind == DIRECT_LITERAL) {
		return &node->value;
	}
	if (node->kind == DIRECT_VARIABLE) {
		return find_variable(node, frame);
	}
	return find_value(node, frame, scratch);
}

static bool evaluate_binary(direct_node *node, zend_execute_data *frame, zval *result, bool swapped)
{
	zval left_scratch, right_scratch;
	zval *left = find_operand(node->left, frame, &left_scratch);
	if (left == nullptr) {
		return false;
	}
	zval *right = find_operand(node->right, frame, &right_scratch);
	if (right == nullptr) {
		release_scratch(left, &left_scratch);
		return false;
	}
	zval *first = swapped ? right : left;
	zval *second = swapped ? left : right;
	const bool done = compare_integers(node->opcode, first, second, result)
		|| (operator_is_quiet(node->opcode, first, second)
	            && get_binary_op(node->opcode)(result, first, second) == SUCCESS && !EG(exception));
	release_scratch(left, &left_scratch);
	release_scratch(right, &right_scratch);
	return done;
}

/* The truth of an operand, as the engine's jumps and boolean operators
 * take it; comparisons of integers and the boolean operators are worked
 * out here without a value in between. */
static bool find_truth(direct_node *node, zend_execute_data *frame, bool *truth)
{
	switch (node->kind) {
		case DIRECT_AND:
		case DIRECT_OR:
			if (!find_truth(node->left, frame, truth)) {
				return false;
			}
			return *truth == (node->kind == DIRECT_OR) || find_truth(node->right, frame, truth);
		case DIRECT_NOT:
			if (!find_truth(node->left, frame, truth)) {
				return false;
			}
			*truth = !*truth;
			return true;
		case DIRECT_BINARY:
		case DIRECT_SWAPPED: {
			/* Two integers read in place: compared here. */
			if (is_read_in_place(node->left) && is_read_in_place(node->right)) {
				zval *left = find_operand(node->left, frame, nullptr);
				zval *right = find_operand(node->right, frame, nullptr);
				zval result;
				if (left != nullptr && right != nullptr
				    && compare_integers(node->opcode, node->kind == DIRECT_SWAPPED ? right : left,
				                        node->kind == DIRECT_SWAPPED ? left : right, &result)) {
					*truth = Z_TYPE(result) == IS_TRUE;
					return true;
				}
			}
			zval result;
			if (!evaluate_binary(node, frame, &result, node->kind == DIRECT_SWAPPED)) {
				return false;
			}
			*truth = i_zend_is_true(&result);
			zval_ptr_dtor(&result);
			return true;
		}
		default:
			break;
	}
	zval scratch;
	zval *value = find_operand(node, frame, &scratch);
	if (value == nullptr) {
		return false;
	}
	*truth = i_zend_is_true(value);
	release_scratch(value, &scratch);
	return true;
}

static bool evaluate_node(direct_node *node, zend_execute_data *frame, zval *result)
{
	switch (node->kind) {
		case DIRECT_LITERAL:
		case DIRECT_VARIABLE:
		case DIRECT_THIS:
		case DIRECT_CONSTANT:
		case DIRECT_ELEMENT:
		case DIRECT_PROPERTY: {
			zval *value = find_value(node, frame, result);
			if (value == nullptr) {
				return false;
			}
			ZVAL_COPY_OR_DUP(result, value);
			return true;
		}
		case DIRECT_NOT: {
			bool truth;
			if (!find_truth(node->left, frame, &truth)) {
				return false;
			}
			ZVAL_BOOL(result, !truth);
			return true;
		}
		case DIRECT_NEGATE: {
			zval scratch;
			zval *operand = find_value(node->left, frame, &scratch);
			if (operand == nullptr) {
				return false;
			}
			const bool done = is_number(operand) && mul_function(result, operand, &node->value) == SUCCESS;
			release_scratch(operand, &scratch);
			return done;
		}
		case DIRECT_BINARY:
			return evaluate_binary(node, frame, result, false);
		case DIRECT_SWAPPED:
			return evaluate_binary(node, frame, result, true);
		case DIRECT_AND:
		case DIRECT_OR: {
			bool truth;
			if (!find_truth(node->left, frame, &truth)) {
				return false;
			}
			if (truth != (node->kind == DIRECT_OR) && !find_truth(node->right, frame, &truth)) {
				return false;
			}
			ZVAL_BOOL(result, truth);
			return true;
		}
		case DIRECT_CONDITIONAL: {
			zval scratch;
			zval *condition = find_value(node->left, frame, &scratch);
			if (condition == nullptr) {
				return false;
			}
			const bool met = i_zend_is_true(condition);
			if (met && node->right == nullptr) {
				/* a ?: b */
				if (condition != &scratch) {
					ZVAL_COPY_OR_DUP(result, condition);
				} else {
					ZVAL_COPY_VALUE(result, &scratch);
				}
				return true;
			}
			release_scratch(condition, &scratch);
			return evaluate_node(met ? node->right : node->otherwise, frame, result);
		}
		case DIRECT_ISSET:
		case DIRECT_EMPTY: {
			zval *value = nullptr;
			const lookup_outcome outcome = look_up_quietly(node->left, frame, &value);
			if (outcome == LOOKUP_UNKNOWN) {
				return false;
			}
			const bool set = outcome == LOOKUP_FOUND && Z_TYPE_P(value) != IS_NULL;
			ZVAL_BOOL(result, node->kind == DIRECT_ISSET ? set : !set || !i_zend_is_true(value));
			return true;
		}
		case DIRECT_STRLEN:
		case DIRECT_COUNT: {
			zval scratch;
			zval *operand = find_value(node->left, frame, &scratch);
			if (operand == nullptr) {
				return false;
			}
			bool done = false;
			zend_string *refusal = nullptr;
			if (check_call_guards(static_cast<zend_function *>(Z_PTR(node->value)), 1, operand, &refusal)
			    == FAILURE) {
				/* the call is left to the compiled code */
				zend_string_release(refusal);
			} else if (node->kind == DIRECT_STRLEN && Z_TYPE_P(operand) == IS_STRING) {
				ZVAL_LONG(result, static_cast<zend_long>(Z_STRLEN_P(operand)));
				done = true;
			} else if (node->kind == DIRECT_COUNT && Z_TYPE_P(operand) == IS_ARRAY) {
				ZVAL_LONG(result, static_cast<zend_long>(zend_array_count(Z_ARRVAL_P(operand))));
				done = true;
			}
			release_scratch(operand, &scratch);
			return done;
		}
	}
	return false;
}

bool evaluate_directly(direct_node *form, zval *result)
{
	zend_execute_data *frame = breakpoint_scope_frame();
	return frame != nullptr && evaluate_node(form, frame, result);
}

bool evaluate_truth_directly(direct_node *form, bool *truth)
{
	zend_execute_data *frame = breakpoint_scope_frame();
	return frame != nullptr && find_truth(form, frame, truth);
}
