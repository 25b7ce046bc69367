/* The quiet evaluator: the commonest conditions and expressions (reads of
 * variables, elements and public properties, literals, constants,
 * comparisons, arithmetic, logic, strlen() and count()) answered straight
 * from the form against the variables of the code at the breakpoint, with no
 * containment of messages to set up.
 *
 * It only ever gives the result the complete evaluator would give. It gives
 * up, and the complete evaluator runs instead, wherever that one could do
 * more than return a value: a warning (an undefined variable, element or
 * property), an error, a conversion that may complain, an object whose class
 * has handlers of its own. Giving up is always safe because nothing here
 * runs application code or changes anything. */
#include "statement/statement_form.h"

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
	/* a proxy reads through its instance: the complete evaluator's work */
	if (object->handlers->read_property != zend_std_read_property || object->ce->__get != nullptr
	    || ZSTR_LEN(name) == 0 || ZSTR_VAL(name)[0] == '\0' || is_lazy_proxy(object)) {
		return nullptr;
	}
	zend_property_info *info =
		static_cast<zend_property_info *>(zend_hash_find_ptr(&object->ce->properties_info, name));
	if (info != nullptr && (property_get_hook(info) != nullptr || is_virtual_property(info))) {
		return nullptr; /* the slot is not the value, or there is none */
	}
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
			return Z_TYPE_P(left) != IS_OBJECT && Z_TYPE_P(right) != IS_OBJECT;
		default:
			return false;
	}
}

/* The truth of a value, as the engine takes it, where no handler of an
 * object's class is asked. */
static inline bool quiet_truth(zval *value, bool *truth)
{
	if (Z_TYPE_P(value) == IS_OBJECT && Z_OBJ_HT_P(value)->cast_object != zend_std_cast_object_tostring) {
		return false;
	}
	*truth = i_zend_is_true(value);
	return true;
}

/* Comparisons of two integers, as the engine's fast paths do them. */
static inline bool compare_two_integers(uint8_t opcode, const zval *left, const zval *right, zval *result)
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

/* And of other numbers, and equality of two strings. */
static bool compare_integers(uint8_t opcode, const zval *left, const zval *right, zval *result)
{
	if (compare_two_integers(opcode, left, right, result)) {
		return true;
	}
	bool outcome;
	if (opcode == ZEND_IS_IDENTICAL || opcode == ZEND_IS_NOT_IDENTICAL
	    || !compare_plainly(opcode, left, right, &outcome)) {
		return false;
	}
	ZVAL_BOOL(result, outcome);
	return true;
}

static bool quiet_node(direct_node *node, zend_execute_data *frame, zval *result);

/* A value read without copying it where the frame, an object, an array or a
 * constant holds it, or computed into `scratch`; null when it cannot be
 * evaluated here. Nothing runs while a borrowed value is in use, so nothing
 * can free it. */
static zval *find_value(direct_node *node, zend_execute_data *frame, zval *scratch);

static void release_scratch(zval *value, zval *scratch)
{
	if (value == scratch) {
		release_temporary(scratch);
	}
}

/* Containers are only ever borrowed: a computed one would be the sole owner
 * of what is read from it. */
static zval *find_container(direct_node *node, zend_execute_data *frame, zval *scratch)
{
	zval *container = find_value(node, frame, scratch);
	if (container == scratch && Z_REFCOUNTED_P(scratch) && Z_REFCOUNT_P(scratch) == 1) {
		release_temporary(scratch);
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
			if (node->name == nullptr) {
				return nullptr; /* ->{$name} */
			}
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
			return quiet_node(node, frame, scratch) ? scratch : nullptr;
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
			release_temporary(&scratch); /* still held elsewhere */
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
bool evaluate_truth_quietly(direct_node *node, zend_execute_data *frame, bool *truth)
{
	switch (node->kind) {
		case DIRECT_AND:
		case DIRECT_OR:
			if (!evaluate_truth_quietly(node->left, frame, truth)) {
				return false;
			}
			return *truth == (node->kind == DIRECT_OR) || evaluate_truth_quietly(node->right, frame, truth);
		case DIRECT_NOT:
			if (!evaluate_truth_quietly(node->left, frame, truth)) {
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
				    && compare_two_integers(node->opcode, node->kind == DIRECT_SWAPPED ? right : left,
				                            node->kind == DIRECT_SWAPPED ? left : right, &result)) {
					*truth = Z_TYPE(result) == IS_TRUE;
					return true;
				}
			}
			zval result;
			if (!evaluate_binary(node, frame, &result, node->kind == DIRECT_SWAPPED)) {
				return false;
			}
			*truth = Z_TYPE(result) == IS_TRUE || (Z_TYPE(result) != IS_FALSE && i_zend_is_true(&result));
			release_temporary(&result);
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
	const bool known = quiet_truth(value, truth);
	release_scratch(value, &scratch);
	return known;
}

static bool quiet_node(direct_node *node, zend_execute_data *frame, zval *result)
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
			if (!evaluate_truth_quietly(node->left, frame, &truth)) {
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
			if (!evaluate_truth_quietly(node->left, frame, &truth)) {
				return false;
			}
			if (truth != (node->kind == DIRECT_OR) && !evaluate_truth_quietly(node->right, frame, &truth)) {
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
			bool met;
			if (!quiet_truth(condition, &met)) {
				release_scratch(condition, &scratch);
				return false;
			}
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
			return quiet_node(met ? node->right : node->otherwise, frame, result);
		}
		case DIRECT_ISSET:
		case DIRECT_EMPTY: {
			if (node->left->kind != DIRECT_VARIABLE && node->left->kind != DIRECT_ELEMENT) {
				return false;
			}
			zval *value = nullptr;
			const lookup_outcome outcome = look_up_quietly(node->left, frame, &value);
			if (outcome == LOOKUP_UNKNOWN) {
				return false;
			}
			const bool set = outcome == LOOKUP_FOUND && Z_TYPE_P(value) != IS_NULL;
			bool truth = false;
			if (node->kind == DIRECT_EMPTY && set && !quiet_truth(value, &truth)) {
				return false;
			}
			ZVAL_BOOL(result, node->kind == DIRECT_ISSET ? set : !truth);
			return true;
		}
		case DIRECT_CALL: {
			if (node->quiet == QUIET_CALL_NONE) {
				return false;
			}
			zval scratch;
			zval *operand = find_value(node->items[0], frame, &scratch);
			if (operand == nullptr) {
				return false;
			}
			bool done = false;
			if (node->quiet == QUIET_CALL_STRLEN && Z_TYPE_P(operand) == IS_STRING) {
				ZVAL_LONG(result, static_cast<zend_long>(Z_STRLEN_P(operand)));
				done = true;
			} else if (node->quiet == QUIET_CALL_COUNT && Z_TYPE_P(operand) == IS_ARRAY) {
				ZVAL_LONG(result, static_cast<zend_long>(zend_array_count(Z_ARRVAL_P(operand))));
				done = true;
			}
			release_scratch(operand, &scratch);
			return done;
		}
		default:
			return false;
	}
}

bool evaluate_quietly(direct_node *form, zend_execute_data *frame, zval *result)
{
	return quiet_node(form, frame, result);
}
