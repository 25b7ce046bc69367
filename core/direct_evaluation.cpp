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
#include "core/php_moorlantern_debugger.h"

#include <cstring>

// Each kind says which fields of direct_node count and which case of evaluate_node runs.
// build_node and its helpers pick the kind once from the syntax tree, so a syntax form without a
// kind here is refused at build time, while unsuitable values are refused only at evaluation.
enum direct_kind : uint8_t {
	DIRECT_LITERAL,
	DIRECT_CONSTANT,
	DIRECT_VARIABLE,
	DIRECT_THIS,
	DIRECT_ELEMENT,
	DIRECT_PROPERTY,
	DIRECT_NOT,
	DIRECT_NEGATE,     /* unary minus and plus: a product with -1 or 1 */
	DIRECT_BINARY,     /* an operator of the engine, by opcode */
	DIRECT_SWAPPED,    /* > and >=: the engine's < and <= with swapped operands */
	DIRECT_AND,
	DIRECT_OR,
	DIRECT_CONDITIONAL,
	DIRECT_ISSET,
	DIRECT_EMPTY,
	DIRECT_STRLEN,
	DIRECT_COUNT,
};

// A node owns its children, its value and a reference to its name, and release_direct_form gives
// them all back. The meaning of left, right and otherwise depends on kind; fields that a kind does
// not use stay null or UNDEF.
struct direct_node {
	direct_kind kind;
	uint8_t opcode;        /* DIRECT_BINARY, DIRECT_SWAPPED */
	direct_node *left;     /* operand, container, condition */
	direct_node *right;    /* operand, key, the "then" value (null for ?:) */
	direct_node *otherwise;
	zval value;            /* DIRECT_LITERAL value; DIRECT_NEGATE factor */
	zend_string *name;     /* variable, constant or property name */
	uint32_t slot;         /* DIRECT_VARIABLE: last slot found for the name */
};

// Larger than any variable count, so the range test in find_variable fails before the name table
// is read with it.
static const uint32_t no_slot = UINT32_MAX;

// The zeroed allocation leaves the child and name pointers null, which lets release_direct_form
// take a node that is only partly filled in.
static direct_node *new_direct_node(direct_kind kind)
{
	direct_node *node = static_cast<direct_node *>(ecalloc(1, sizeof(direct_node)));
	node->kind = kind;
	ZVAL_UNDEF(&node->value);
	node->slot = no_slot;
	return node;
}

// Accepts null and half-built trees, so the builders can call it on any failure path. Destroying
// an UNDEF value does nothing, so every kind is released the same way.
void release_direct_form(direct_node *node)
{
	if (node == nullptr) {
		return;
	}
	release_direct_form(node->left);
	release_direct_form(node->right);
	release_direct_form(node->otherwise);
	zval_ptr_dtor(&node->value);
	if (node->name != nullptr) {
		zend_string_release(node->name);
	}
	efree(node);
}

static direct_node *build_node(zend_ast *ast);

// Builds both operands before the node itself. If the left one is refused, the right one is not
// tried and the release gets null; if only the right one is refused, the left tree is freed here.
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

// The operators that operator_is_quiet has a rule for. An operator added here without a rule there
// would be built but would give up at every evaluation.
static bool is_direct_binary_opcode(uint32_t opcode)
{
	switch (opcode) {
		case ZEND_ADD: case ZEND_SUB: case ZEND_MUL: case ZEND_DIV: case ZEND_MOD:
		case ZEND_CONCAT: case ZEND_IS_IDENTICAL: case ZEND_IS_NOT_IDENTICAL:
		case ZEND_IS_EQUAL: case ZEND_IS_NOT_EQUAL: case ZEND_IS_SMALLER: case ZEND_IS_SMALLER_OR_EQUAL:
		case ZEND_SPACESHIP: case ZEND_BOOL_XOR:
			return true;
		default:
			return false;
	}
}

// The node takes its own reference to the name, because build_direct_form destroys the syntax tree
// before the form is used.
static direct_node *build_name_node(direct_kind kind, zend_ast *name)
{
	if (!is_string_leaf(name)) {
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->name = zend_string_copy(zend_ast_get_str(name));
	return node;
}

// true, false and null in any letter case become literals, so they need no lookup later. Any other
// name is kept and looked up at each evaluation, since a constant may be defined after the form is
// built.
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
		node->name = zend_string_copy(text);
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
	// Exactly one ordinary argument is accepted: strlen($a, $b), count(...$a) and a named argument
	// all go to the compiled code.
	if (list->children != 1 || list->child[0] == nullptr || list->child[0]->kind == ZEND_AST_UNPACK
	    || list->child[0]->kind == ZEND_AST_NAMED_ARG) {
		return nullptr;
	}
	zend_string *function_name = zend_ast_get_str(name);
	direct_kind kind;
	// PHP function names ignore letter case, so STRLEN($a) matches too.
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
	return node;
}

/* isset() and empty() of variables and array elements. */
static direct_node *build_test(direct_kind kind, zend_ast *operand)
{
	// Only the outermost operand is limited to a variable or an element. isset($a->b) is refused,
	// but isset($a->b[0]) passes, because its operand is an element whose container happens to be
	// a property.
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

// Once the node holds the condition, releasing the node frees everything built so far, so the
// later failure paths need a single call.
static direct_node *build_conditional(zend_ast *ast)
{
	direct_node *condition = build_node(ast->child[0]);
	if (condition == nullptr) {
		return nullptr;
	}
	direct_node *node = new_direct_node(DIRECT_CONDITIONAL);
	node->left = condition;
	// A missing middle part means a ?: b, and right stays null as the mark of that form. A middle
	// part that is present but refused must fail the whole node, or it would be mistaken for ?:.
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

// Returns a tree owned by the caller, or null. A null from any child is passed up through every
// level, so one unsupported part refuses the whole expression and no partial form is ever
// returned.
static direct_node *build_node(zend_ast *ast)
{
	if (ast == nullptr) {
		return nullptr;
	}
	switch (ast->kind) {
		case ZEND_AST_ZVAL: {
			direct_node *node = new_direct_node(DIRECT_LITERAL);
			// Takes a reference to the literal, which must outlive the syntax tree.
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
			// $this is not among the frame's named variables; evaluation reads it from the frame's
			// This field instead.
			if (zend_string_equals_literal(node->name, "this")) {
				// Superglobals such as $_GET are refused, because find_variable searches only the
				// variables of one frame.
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
			node->name = zend_string_copy(zend_ast_get_str(name));
			return node;
		}
		case ZEND_AST_UNARY_OP: {
			// Only ! is built; ~$a is left to the compiled code.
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
			// The factor sits in value, so -$a is evaluated as $a * -1 and +$a as $a * 1. The
			// source text -5 is likewise the literal 5 under this node.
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
			// The children keep their source order so that the left side is still evaluated first;
			// only evaluate_binary swaps them, when it calls the operator.
			direct_node *node = build_pair(DIRECT_SWAPPED, ast->child[0], ast->child[1]);
			if (node != nullptr) {
				node->opcode = ast->kind == ZEND_AST_GREATER ? ZEND_IS_SMALLER : ZEND_IS_SMALLER_OR_EQUAL;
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

// Returns a form that the caller must free with release_direct_form, or null when the text does
// not parse, is not a single statement or uses something that build_node refuses.
direct_node *build_direct_form(zend_string *text)
{
	/* Parsed as the statement that validation accepted. */
	const size_t length = std::strlen(ZSTR_VAL(text));
	// The length leaves out the final NUL, for which zend_string_alloc adds room: "$a > 1" has 6
	// characters, so 7 are requested and the source becomes "$a > 1;".
	zend_string *source = zend_string_alloc(length + 1, 0);
	std::memcpy(ZSTR_VAL(source), ZSTR_VAL(text), length);
	ZSTR_VAL(source)[length] = ';';
	ZSTR_VAL(source)[length + 1] = '\0';

	zend_lex_state saved_state;
	zend_ast *tree = nullptr;
	const zend_result parsed = compile_statement(source, &tree, &saved_state);
	zend_string_release(source);
	if (parsed == FAILURE) {
		return nullptr;
	}
	direct_node *form = nullptr;
	/* One expression statement and nothing else. */
	if (tree != nullptr && tree->kind == ZEND_AST_STMT_LIST) {
		zend_ast_list *statements = zend_ast_get_list(tree);
		zend_ast *only = nullptr;
		uint32_t count = 0;
		for (uint32_t i = 0; i < statements->children; i++) {
			// Empty statements are null children and are not counted. The text "$a;" becomes
			// "$a;;" and still has one statement, while "$a; $b" has two and gives no form.
			if (statements->child[i] != nullptr) {
				only = statements->child[i];
				count++;
			}
		}
		if (count == 1) {
			form = build_node(only);
		}
	}
	// The order matters: destroying the tree releases the strings and values it holds, which needs
	// the nodes in the arena, and restoring the lexical state replaces CG(ast_arena), so the
	// pointer is taken and the arena freed before that.
	zend_arena *arena = CG(ast_arena);
	zend_ast_destroy(tree);
	zend_arena_destroy(arena);
	zend_restore_lexical_state(&saved_state);
	return form;
}

/* The nearest frame of PHP code: the one whose variables the compiled code
 * would see. */
static zend_execute_data *breakpoint_frame()
{
	// The trigger is an internal function with a frame of its own, so the walk goes past it, and
	// past frames without a function, to the code that called it.
	zend_execute_data *frame = EG(current_execute_data);
	while (frame != nullptr && (frame->func == nullptr || !ZEND_USER_CODE(frame->func->type))) {
		frame = frame->prev_execute_data;
	}
	return frame;
}

/* The variable's value in the frame, or null when it is not defined. */
static zval *find_variable(direct_node *node, zend_execute_data *frame)
{
	const zend_op_array *code = &frame->func->op_array;
	zend_string *name = node->name;
	uint32_t slot = node->slot;
	// The remembered slot is only a hint, since the same form may meet frames of different code.
	// If $user was slot 2 in one function and is slot 0 in the next, the name test at slot 2 fails
	// and the scan finds 0.
	if (slot >= static_cast<uint32_t>(code->last_var) || !zend_string_equals(code->vars[slot], name)) {
		slot = no_slot;
		for (int i = 0; i < code->last_var; i++) {
			if (zend_string_equals(code->vars[i], name)) {
				slot = static_cast<uint32_t>(i);
				break;
			}
		}
	}
	zval *value = nullptr;
	if (slot != no_slot) {
		node->slot = slot;
		value = ZEND_CALL_VAR_NUM(frame, slot);
	} else if ((ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) && frame->symbol_table != nullptr) {
		value = zend_hash_find(frame->symbol_table, name);
		if (value != nullptr && Z_TYPE_P(value) == IS_INDIRECT) {
			value = Z_INDIRECT_P(value);
		}
	}
	if (value == nullptr) {
		return nullptr;
	}
	// The UNDEF test comes last because a slot exists even when its variable was never assigned or
	// has been unset. The pointer returned is borrowed from the frame; callers copy the value.
	ZVAL_DEREF(value);
	return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
}

/* A public instance property that is set, read without magic methods. */
static zval *find_property(zend_object *object, zend_string *name)
{
	// A class with its own read handler or with __get could run other code or give another value.
	// Names that start with a NUL byte are the mangled form of private and protected properties.
	if (object->handlers->read_property != zend_std_read_property || object->ce->__get != nullptr
	    || ZSTR_LEN(name) == 0 || ZSTR_VAL(name)[0] == '\0') {
		return nullptr;
	}
	zval *value = nullptr;
	zend_property_info *info = static_cast<zend_property_info *>(zend_hash_find_ptr(&object->ce->properties_info, name));
	if (info != nullptr) {
		// The three flags are tested at once: the property must be public, not static, and not
		// marked CHANGED, which means it also has a private namesake in a parent class, so that
		// the right one depends on the calling scope.
		if ((info->flags & (ZEND_ACC_PUBLIC | ZEND_ACC_STATIC | ZEND_ACC_CHANGED)) != ZEND_ACC_PUBLIC) {
			return nullptr;
		}
		value = OBJ_PROP(object, info->offset);
	} else if (object->properties != nullptr) {
		value = zend_hash_find(object->properties, name);
		if (value != nullptr && Z_TYPE_P(value) == IS_INDIRECT) {
			value = Z_INDIRECT_P(value);
		}
	}
	if (value == nullptr) {
		return nullptr;
	}
	ZVAL_DEREF(value);
	// A declared property that was unset, or a typed one not yet initialised, is UNDEF in its
	// slot; the compiled code then deals with it.
	return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
}

static zval *find_element(zval *container, zval *key)
{
	if (Z_TYPE_P(container) != IS_ARRAY) {
		return nullptr;
	}
	zval *value;
	if (Z_TYPE_P(key) == IS_LONG) {
		value = zend_hash_index_find(Z_ARRVAL_P(container), Z_LVAL_P(key));
	} else if (Z_TYPE_P(key) == IS_STRING) {
		// Follows PHP's key rule: "12" finds the integer key 12, while "012" stays a string key.
		// Null, boolean and float keys would need a conversion and are refused below.
		value = zend_symtable_find(Z_ARRVAL_P(container), Z_STR_P(key));
	} else {
		return nullptr;
	}
	if (value == nullptr) {
		return nullptr;
	}
	ZVAL_DEREF(value);
	return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
}

static bool is_scalar(const zval *value)
{
	// Relies on the engine's order of type numbers: null, booleans, integers, floats and strings
	// come before arrays and objects.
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
		case ZEND_ADD: case ZEND_SUB: case ZEND_MUL:
			return is_number(left) && is_number(right);
		// Float zero is refused along with integer zero, and so is -0.0, which compares equal to
		// 0.0.
		case ZEND_DIV:
			return is_number(left) && is_number(right)
				&& (Z_TYPE_P(right) == IS_LONG ? Z_LVAL_P(right) != 0 : Z_DVAL_P(right) != 0.0);
		// Both operands must already be integers, because converting a float or a string to one
		// may complain.
		case ZEND_MOD:
			return Z_TYPE_P(left) == IS_LONG && Z_TYPE_P(right) == IS_LONG && Z_LVAL_P(right) != 0;
		// Scalars convert and compare quietly, whereas an array turned into a string warns and an
		// object may run __toString().
		case ZEND_CONCAT:
		case ZEND_IS_EQUAL: case ZEND_IS_NOT_EQUAL: case ZEND_IS_SMALLER: case ZEND_IS_SMALLER_OR_EQUAL:
		case ZEND_SPACESHIP:
			return is_scalar(left) && is_scalar(right);
		// Identity converts nothing, so 1 === "1" is simply false and objects are allowed as well;
		// only arrays are refused.
		case ZEND_IS_IDENTICAL: case ZEND_IS_NOT_IDENTICAL:
			return Z_TYPE_P(left) != IS_ARRAY && Z_TYPE_P(right) != IS_ARRAY;
		case ZEND_BOOL_XOR:
			return true;
		default:
			return false;
	}
}

// On true, result holds a value that the caller must release. On false, callers neither read nor
// release result and give up in turn, after freeing what they already hold.
static bool evaluate_node(direct_node *node, zend_execute_data *frame, zval *result);

// MISSING is a definite answer, from which isset() gives false and empty() true; UNKNOWN makes the
// whole evaluation give up. The caller owns a value only after FOUND.
enum lookup_outcome { LOOKUP_FOUND, LOOKUP_MISSING, LOOKUP_UNKNOWN };

/* What isset() and empty() see: a variable or element that is missing (or
 * inside something missing or null) is quietly not set; an element of
 * anything but an array is left to the compiled code. */
static lookup_outcome look_up_quietly(direct_node *node, zend_execute_data *frame, zval *result)
{
	if (node->kind == DIRECT_VARIABLE) {
		zval *value = find_variable(node, frame);
		if (value == nullptr) {
			return LOOKUP_MISSING;
		}
		ZVAL_COPY(result, value);
		return LOOKUP_FOUND;
	}
	// Reached for a container such as the property in isset($a->b[0]). A failure here may have any
	// cause, so it counts as unknown and not as missing.
	if (node->kind != DIRECT_ELEMENT) {
		return evaluate_node(node, frame, result) ? LOOKUP_FOUND : LOOKUP_UNKNOWN;
	}
	zval container;
	const lookup_outcome outcome = look_up_quietly(node->left, frame, &container);
	// A missing level ends the search for all levels above it: with no $a['x'],
	// isset($a['x']['y']) is already decided.
	if (outcome != LOOKUP_FOUND) {
		return outcome;
	}
	if (Z_TYPE(container) == IS_NULL) {
		return LOOKUP_MISSING;
	}
	zval key;
	// The key is evaluated only for an array, and on either failure it holds nothing, so just the
	// container is released.
	if (Z_TYPE(container) != IS_ARRAY || !evaluate_node(node->right, frame, &key)) {
		zval_ptr_dtor(&container);
		return LOOKUP_UNKNOWN;
	}
	lookup_outcome found = LOOKUP_UNKNOWN;
	if (Z_TYPE(key) == IS_LONG || Z_TYPE(key) == IS_STRING) {
		zval *value = find_element(&container, &key);
		found = value != nullptr ? LOOKUP_FOUND : LOOKUP_MISSING;
		// The copy must come before the container is released, since the element lives inside it
		// and could be freed with it.
		if (value != nullptr) {
			ZVAL_COPY(result, value);
		}
	}
	zval_ptr_dtor(&key);
	zval_ptr_dtor(&container);
	return found;
}

static bool evaluate_binary(direct_node *node, zend_execute_data *frame, zval *result, bool swapped)
{
	zval left, right;
	if (!evaluate_node(node->left, frame, &left)) {
		return false;
	}
	if (!evaluate_node(node->right, frame, &right)) {
		zval_ptr_dtor(&left);
		return false;
	}
	// For 3 > 2 the operands are evaluated as 3 and then 2, and the engine is asked whether 2 < 3.
	zval *first = swapped ? &right : &left;
	zval *second = swapped ? &left : &right;
	bool done = operator_is_quiet(node->opcode, first, second);
	// The check has to precede the call, because a warning raised by the operator could not be
	// taken back by giving up afterwards.
	if (done) {
		done = get_binary_op(node->opcode)(result, first, second) == SUCCESS && !EG(exception);
	}
	zval_ptr_dtor(&left);
	zval_ptr_dtor(&right);
	return done;
}

static bool evaluate_node(direct_node *node, zend_execute_data *frame, zval *result)
{
	switch (node->kind) {
		case DIRECT_LITERAL:
			ZVAL_COPY(result, &node->value);
			return true;
		case DIRECT_CONSTANT: {
			zend_constant *constant = static_cast<zend_constant *>(zend_hash_find_ptr(EG(zend_constants), node->name));
			// An undefined constant is an error and a deprecated one gives a notice, so both are
			// left to the compiled code.
			if (constant == nullptr || (ZEND_CONSTANT_FLAGS(constant) & CONST_DEPRECATED)) {
				return false;
			}
			// A constant's value may be in persistent memory without a usable reference count;
			// such a value is duplicated instead of shared.
			ZVAL_COPY_OR_DUP(result, &constant->value);
			return true;
		}
		case DIRECT_THIS:
			// In a plain function or a static method, This holds no object.
			if (Z_TYPE(frame->This) != IS_OBJECT) {
				return false;
			}
			ZVAL_OBJ_COPY(result, Z_OBJ(frame->This));
			return true;
		case DIRECT_VARIABLE: {
			zval *value = find_variable(node, frame);
			if (value == nullptr) {
				return false;
			}
			ZVAL_COPY(result, value);
			return true;
		}
		case DIRECT_ELEMENT: {
			zval container, key;
			if (!evaluate_node(node->left, frame, &container)) {
				return false;
			}
			if (!evaluate_node(node->right, frame, &key)) {
				zval_ptr_dtor(&container);
				return false;
			}
			zval *value = find_element(&container, &key);
			// As in look_up_quietly, the element is copied out before its container is released;
			// below, value is only compared with null and not read again.
			if (value != nullptr) {
				ZVAL_COPY(result, value);
			}
			zval_ptr_dtor(&key);
			zval_ptr_dtor(&container);
			return value != nullptr;
		}
		case DIRECT_PROPERTY: {
			zval object;
			if (!evaluate_node(node->left, frame, &object)) {
				return false;
			}
			zval *value = Z_TYPE(object) == IS_OBJECT ? find_property(Z_OBJ(object), node->name) : nullptr;
			if (value != nullptr) {
				ZVAL_COPY(result, value);
			}
			zval_ptr_dtor(&object);
			return value != nullptr;
		}
		case DIRECT_NOT: {
			zval operand;
			if (!evaluate_node(node->left, frame, &operand)) {
				return false;
			}
			ZVAL_BOOL(result, !zend_is_true(&operand));
			zval_ptr_dtor(&operand);
			return true;
		}
		case DIRECT_NEGATE: {
			zval operand;
			if (!evaluate_node(node->left, frame, &operand)) {
				return false;
			}
			// Numeric strings are refused, so -"5" goes to the compiled code. Negating the
			// smallest integer overflows to a float inside mul_function, as in compiled code.
			const bool done = is_number(&operand) && mul_function(result, &operand, &node->value) == SUCCESS;
			zval_ptr_dtor(&operand);
			return done;
		}
		case DIRECT_BINARY:
			return evaluate_binary(node, frame, result, false);
		case DIRECT_SWAPPED:
			return evaluate_binary(node, frame, result, true);
		case DIRECT_AND:
		case DIRECT_OR: {
			zval operand;
			if (!evaluate_node(node->left, frame, &operand)) {
				return false;
			}
			const bool left_true = zend_is_true(&operand);
			zval_ptr_dtor(&operand);
			// The left side decides when it is true for || or false for &&. In 0 && $x, false ==
			// false returns at once, so an undefined $x does not force giving up; in 1 && $x, true
			// == false goes on to the right side.
			if (left_true == (node->kind == DIRECT_OR)) {
				ZVAL_BOOL(result, left_true);
				return true;
			}
			if (!evaluate_node(node->right, frame, &operand)) {
				return false;
			}
			// The result is a boolean, not the operand: 1 && "a" gives true.
			ZVAL_BOOL(result, zend_is_true(&operand));
			zval_ptr_dtor(&operand);
			return true;
		}
		case DIRECT_CONDITIONAL: {
			zval condition;
			if (!evaluate_node(node->left, frame, &condition)) {
				return false;
			}
			const bool met = zend_is_true(&condition);
			if (met && node->right == nullptr) {
				// Ownership moves from condition to result without a new reference, so condition
				// must not be released on this path.
				ZVAL_COPY_VALUE(result, &condition); /* a ?: b */
				return true;
			}
			zval_ptr_dtor(&condition);
			// Only the chosen branch is evaluated; the other may contain something that would give
			// up without affecting the result.
			return evaluate_node(met ? node->right : node->otherwise, frame, result);
		}
		case DIRECT_ISSET:
		case DIRECT_EMPTY: {
			zval value;
			const lookup_outcome outcome = look_up_quietly(node->left, frame, &value);
			if (outcome == LOOKUP_UNKNOWN) {
				return false;
			}
			// value is filled in only after LOOKUP_FOUND, so the order of these tests keeps it
			// from being read otherwise. For "0", isset gives true and empty also true; for null,
			// isset gives false and empty true.
			const bool set = outcome == LOOKUP_FOUND && Z_TYPE(value) != IS_NULL;
			ZVAL_BOOL(result, node->kind == DIRECT_ISSET ? set : !set || !zend_is_true(&value));
			if (outcome == LOOKUP_FOUND) {
				zval_ptr_dtor(&value);
			}
			return true;
		}
		case DIRECT_STRLEN:
		case DIRECT_COUNT: {
			zval operand;
			if (!evaluate_node(node->left, frame, &operand)) {
				return false;
			}
			bool done = false;
			// The type must match exactly: strlen(123) needs a conversion, and count() of an
			// object may call its count() method, so both give up.
			if (node->kind == DIRECT_STRLEN && Z_TYPE(operand) == IS_STRING) {
				ZVAL_LONG(result, static_cast<zend_long>(Z_STRLEN(operand)));
				done = true;
			} else if (node->kind == DIRECT_COUNT && Z_TYPE(operand) == IS_ARRAY) {
				ZVAL_LONG(result, static_cast<zend_long>(zend_array_count(Z_ARRVAL(operand))));
				done = true;
			}
			zval_ptr_dtor(&operand);
			return done;
		}
	}
	return false;
}

// False means that the caller has to run the compiled code; on true it owns result. The form must
// not be null. The frame is looked up at each call, so one form can serve many hits, with only the
// slot hints in its nodes changing between them.
bool evaluate_directly(direct_node *form, zval *result)
{
	zend_execute_data *frame = breakpoint_frame();
	if (frame == nullptr) {
		return false;
	}
	return evaluate_node(form, frame, result);
}
