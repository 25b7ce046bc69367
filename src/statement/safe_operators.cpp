/* Operators and conversions for the complete evaluator: the engine's own
 * functions, once the operands are known not to reach application code
 * (__toString(), a handler of an object's class) or to recurse without
 * bound. Comparisons of arrays and objects walk the structures the way the
 * engine does, and refuse a pair that would convert an object to a string,
 * ask a class's own comparison handler, or meet a structure that contains
 * itself (which ends the request with "Nesting level too deep"). */
#include "statement/statement_form.h"
#include "module_globals.h"

extern "C" {
#include "ext/date/php_date.h"
}

/* Deeper structures are not compared: the walk recurses on the C stack. */
static const uint32_t max_comparison_depth = 256;

static bool has_standard_cast(zend_object *object)
{
	return object->handlers->cast_object == zend_std_cast_object_tostring;
}

bool truth_of(evaluation *ev, zval *value, bool *truth)
{
	ZVAL_DEREF(value);
	if (Z_TYPE_P(value) == IS_OBJECT && !has_standard_cast(Z_OBJ_P(value))) {
		return refuse(ev, "the truth of an object of class %s would run code of its class",
		              ZSTR_VAL(Z_OBJCE_P(value)->name));
	}
	*truth = i_zend_is_true(value);
	return true;
}

/* An object converts to a string without application code when its class
 * has no __toString(): the engine's error says so. False, with a refusal,
 * otherwise. */
static bool converts_to_string_inertly(evaluation *ev, zend_object *object)
{
	if (!has_standard_cast(object)) {
		return refuse(ev, "converting an object of class %s to a string would run code of its class",
		              ZSTR_VAL(object->ce->name));
	}
	if (object->ce->__tostring != nullptr) {
		return refuse(ev, "converting an object of class %s to a string would call %s::__toString()",
		              ZSTR_VAL(object->ce->name), ZSTR_VAL(object->ce->name));
	}
	return true;
}

bool string_of(evaluation *ev, zval *value, zend_string **text)
{
	ZVAL_DEREF(value);
	if (Z_TYPE_P(value) == IS_STRING) {
		*text = zend_string_copy(Z_STR_P(value));
		return true;
	}
	if (Z_TYPE_P(value) == IS_OBJECT && !converts_to_string_inertly(ev, Z_OBJ_P(value))) {
		return false;
	}
	*text = zval_try_get_string_func(value);
	return *text != nullptr && !EG(exception);
}

/* Arithmetic takes an object through its class's handlers: only the
 * standard ones, which refuse it with the engine's TypeError. */
static bool is_inert_number_operand(evaluation *ev, zval *value)
{
	if (Z_TYPE_P(value) != IS_OBJECT) {
		return true;
	}
	zend_object *object = Z_OBJ_P(value);
	if (object->handlers->do_operation != nullptr || !has_standard_cast(object)) {
		return refuse(ev, "an operator on an object of class %s would run code of its class",
		              ZSTR_VAL(object->ce->name));
	}
	return true;
}

/* An ordering or equality of two numbers of one type; false for any other
 * opcode. NAN compares equal to nothing, as the engine has it. */
template <typename Number> static bool compare_numbers(uint8_t opcode, Number a, Number b, bool *outcome)
{
	switch (opcode) {
		case ZEND_IS_EQUAL:
			*outcome = a == b;
			return true;
		case ZEND_IS_NOT_EQUAL:
			*outcome = a != b;
			return true;
		case ZEND_IS_SMALLER:
			*outcome = a < b;
			return true;
		case ZEND_IS_SMALLER_OR_EQUAL:
			*outcome = a <= b;
			return true;
		default:
			return false;
	}
}

bool compare_plainly(uint8_t opcode, const zval *left, const zval *right, bool *outcome)
{
	if (Z_TYPE_P(left) == IS_STRING && Z_TYPE_P(right) == IS_STRING) {
		if (opcode != ZEND_IS_EQUAL && opcode != ZEND_IS_NOT_EQUAL) {
			return false;
		}
		*outcome = zend_fast_equal_strings(Z_STR_P(left), Z_STR_P(right)) == (opcode == ZEND_IS_EQUAL);
		return true;
	}
	if (Z_TYPE_P(left) == IS_LONG && Z_TYPE_P(right) == IS_LONG) {
		return compare_numbers(opcode, Z_LVAL_P(left), Z_LVAL_P(right), outcome);
	}
	if ((Z_TYPE_P(left) != IS_LONG && Z_TYPE_P(left) != IS_DOUBLE)
	    || (Z_TYPE_P(right) != IS_LONG && Z_TYPE_P(right) != IS_DOUBLE)) {
		return false;
	}
	/* at least one double: compared as doubles, NAN equal to nothing */
	const double a = Z_TYPE_P(left) == IS_LONG ? static_cast<double>(Z_LVAL_P(left)) : Z_DVAL_P(left);
	const double b = Z_TYPE_P(right) == IS_LONG ? static_cast<double>(Z_LVAL_P(right)) : Z_DVAL_P(right);
	return compare_numbers(opcode, a, b, outcome);
}

static bool compare_safely(evaluation *ev, zval *left, zval *right, int *order);
static bool identical_safely(evaluation *ev, zval *left, zval *right, bool *same);

/* The engine's walk of two arrays calls these for each pair of elements;
 * a refusal stops it (a non-zero order ends the walk) and is kept. */
static int compare_elements(const void *left, const void *right)
{
	evaluation *ev = MLDG_STATEMENT(comparing);
	int order = 1;
	if (ev->refusal != nullptr || EG(exception)
	    || !compare_safely(ev, static_cast<zval *>(const_cast<void *>(left)),
	                       static_cast<zval *>(const_cast<void *>(right)), &order)) {
		return 1;
	}
	return order;
}

static int identical_elements(const void *left, const void *right)
{
	evaluation *ev = MLDG_STATEMENT(comparing);
	bool same = false;
	if (ev->refusal != nullptr
	    || !identical_safely(ev, static_cast<zval *>(const_cast<void *>(left)),
	                         static_cast<zval *>(const_cast<void *>(right)), &same)) {
		return 1;
	}
	return same ? 0 : 1;
}

/* A table the engine is walking already (as the first of a pair) contains
 * itself: walking it again ends the request. */
static bool is_being_walked(HashTable *table)
{
	return !(GC_FLAGS(table) & GC_IMMUTABLE) && GC_IS_RECURSIVE(table);
}

static bool walk_tables(evaluation *ev, HashTable *left, HashTable *right, compare_func_t compare, bool ordered,
                        int *order)
{
	if (left == right) {
		*order = 0;
		return true;
	}
	if (is_being_walked(left)) {
		return refuse(ev, "comparing a structure that contains itself");
	}
	if (ev->depth >= max_comparison_depth) {
		return refuse(ev, "comparing structures nested more than %u levels deep", max_comparison_depth);
	}
	evaluation *outer = MLDG_STATEMENT(comparing);
	MLDG_STATEMENT(comparing) = ev;
	ev->depth++;
	*order = zend_hash_compare(left, right, compare, ordered);
	ev->depth--;
	MLDG_STATEMENT(comparing) = outer;
	return ev->refusal == nullptr && !EG(exception);
}

/* Two objects of one class with the standard handlers, as
 * zend_std_compare_objects() compares them. */
static bool compare_standard_objects(evaluation *ev, zval *left, zval *right, int *order)
{
	/* the engine compares lazy objects once initialized: proxies by their
	 * instances */
	const char *reason = nullptr;
	zend_object *first = object_with_properties(Z_OBJ_P(left), &reason);
	zend_object *second = first != nullptr ? object_with_properties(Z_OBJ_P(right), &reason) : nullptr;
	if (second == nullptr) {
		return refuse(ev, "comparing objects of class %s %s", ZSTR_VAL(Z_OBJCE_P(left)->name), reason);
	}
	if (first->ce != second->ce) {
		*order = ZEND_UNCOMPARABLE;
		return true;
	}
	if (first->properties != nullptr || second->properties != nullptr) {
		/* The engine builds both tables of properties for this. */
		if (first->properties == nullptr) {
			build_property_table(first);
		}
		if (second->properties == nullptr) {
			build_property_table(second);
		}
		return walk_tables(ev, first->properties, second->properties, compare_elements, false, order);
	}
	*order = 0;
	if (first->ce->default_properties_count == 0) {
		return true;
	}
	if (Z_IS_RECURSIVE_P(left)) {
		return refuse(ev, "comparing a structure that contains itself");
	}
	if (ev->depth >= max_comparison_depth) {
		return refuse(ev, "comparing structures nested more than %u levels deep", max_comparison_depth);
	}
	ev->depth++;
	Z_PROTECT_RECURSION_P(left);
	bool compared = true;
	for (int i = 0; i < first->ce->default_properties_count && *order == 0 && compared; i++) {
		zend_property_info *info = first->ce->properties_info_table[i];
		if (info == nullptr) {
			continue;
		}
		zval *a = OBJ_PROP(first, info->offset);
		zval *b = OBJ_PROP(second, info->offset);
		if (Z_TYPE_P(a) == IS_UNDEF || Z_TYPE_P(b) == IS_UNDEF) {
			*order = Z_TYPE_P(a) == Z_TYPE_P(b) ? 0 : 1; /* as the engine has it, both ways */
			continue;
		}
		compared = compare_safely(ev, a, b, order);
	}
	Z_UNPROTECT_RECURSION_P(left);
	ev->depth--;
	return compared;
}

/* An object and a value of another type: the object is cast to that type
 * by its class's handler, which for a string is __toString(). */
static bool compare_object_with_value(evaluation *ev, zval *object, zval *value, int *order)
{
	zend_object *instance = Z_OBJ_P(object);
	if (!has_standard_cast(instance)) {
		return refuse(ev, "comparing an object of class %s would run code of its class",
		              ZSTR_VAL(instance->ce->name));
	}
	if (Z_TYPE_P(value) == IS_STRING && instance->ce->__tostring != nullptr) {
		return refuse(ev, "comparing an object of class %s with a string would call %s::__toString()",
		              ZSTR_VAL(instance->ce->name), ZSTR_VAL(instance->ce->name));
	}
	return true;
}

/* Classes whose own comparison of two of their objects runs nothing of
 * the application (the dates compare their times). */
static bool compares_without_application_code(zval *left, zval *right)
{
	zend_class_entry *dates = php_date_get_interface_ce();
	return Z_TYPE_P(left) == IS_OBJECT && Z_TYPE_P(right) == IS_OBJECT
		&& Z_OBJ_HANDLER_P(left, compare) == Z_OBJ_HANDLER_P(right, compare)
		&& instanceof_function(Z_OBJCE_P(left), dates) && instanceof_function(Z_OBJCE_P(right), dates);
}

/* zend_compare(), walked here for arrays and objects. */
static bool compare_safely(evaluation *ev, zval *left, zval *right, int *order)
{
	ZVAL_DEREF(left);
	ZVAL_DEREF(right);
	if (Z_TYPE_P(left) == IS_ARRAY && Z_TYPE_P(right) == IS_ARRAY) {
		if (Z_ARR_P(left) == Z_ARR_P(right)) {
			*order = 0;
			return true;
		}
		return walk_tables(ev, Z_ARRVAL_P(left), Z_ARRVAL_P(right), compare_elements, false, order);
	}
	if (Z_TYPE_P(left) != IS_OBJECT && Z_TYPE_P(right) != IS_OBJECT) {
		*order = zend_compare(left, right); /* an array against a scalar is not walked */
		return true;
	}
	if (Z_TYPE_P(left) == IS_OBJECT && Z_TYPE_P(right) == IS_OBJECT && Z_OBJ_P(left) == Z_OBJ_P(right)) {
		*order = 0;
		return true;
	}
	if (Z_TYPE_P(left) == IS_NULL || Z_TYPE_P(right) == IS_NULL) {
		*order = Z_TYPE_P(left) == IS_NULL ? -1 : 1;
		return true;
	}
	zval *object = Z_TYPE_P(left) == IS_OBJECT ? left : right;
	const auto handler = Z_OBJ_HANDLER_P(object, compare);
	if (handler == zend_objects_not_comparable) {
		*order = ZEND_UNCOMPARABLE;
		return true;
	}
	if (handler == zend_std_compare_objects) {
		if (Z_TYPE_P(left) == IS_OBJECT && Z_TYPE_P(right) == IS_OBJECT) {
			return compare_standard_objects(ev, left, right, order);
		}
		if (!compare_object_with_value(ev, object, object == left ? right : left, order)) {
			return false;
		}
		*order = zend_std_compare_objects(left, right);
		return !EG(exception);
	}
	if (compares_without_application_code(left, right)) {
		*order = handler(left, right);
		return !EG(exception);
	}
	return refuse(ev, "comparing an object of class %s would run code of its class",
	              ZSTR_VAL(Z_OBJCE_P(object)->name));
}

/* zend_is_identical(), walked here for arrays. */
static bool identical_safely(evaluation *ev, zval *left, zval *right, bool *same)
{
	ZVAL_DEREF(left);
	ZVAL_DEREF(right);
	if (Z_TYPE_P(left) != IS_ARRAY || Z_TYPE_P(right) != IS_ARRAY) {
		*same = zend_is_identical(left, right);
		return true;
	}
	int order = 0;
	if (!walk_tables(ev, Z_ARRVAL_P(left), Z_ARRVAL_P(right), identical_elements, true, &order)) {
		return false;
	}
	*same = order == 0;
	return true;
}

static bool compare_operator(evaluation *ev, uint8_t opcode, zval *left, zval *right, zval *result)
{
	bool outcome;
	if (compare_plainly(opcode, left, right, &outcome)) {
		ZVAL_BOOL(result, outcome);
		return true;
	}
	int order = 0;
	if (!compare_safely(ev, left, right, &order)) {
		return false;
	}
	switch (opcode) {
		case ZEND_IS_EQUAL:
			ZVAL_BOOL(result, order == 0);
			break;
		case ZEND_IS_NOT_EQUAL:
			ZVAL_BOOL(result, order != 0);
			break;
		case ZEND_IS_SMALLER:
			ZVAL_BOOL(result, order < 0);
			break;
		case ZEND_IS_SMALLER_OR_EQUAL:
			ZVAL_BOOL(result, order <= 0);
			break;
		default: /* ZEND_SPACESHIP */
			ZVAL_LONG(result, order);
			break;
	}
	return true;
}

bool apply_binary_operator(evaluation *ev, uint8_t opcode, zval *left, zval *right, zval *result)
{
	ZVAL_DEREF(left);
	ZVAL_DEREF(right);
	ZVAL_UNDEF(result);
	switch (opcode) {
		case ZEND_IS_EQUAL:
		case ZEND_IS_NOT_EQUAL:
		case ZEND_IS_SMALLER:
		case ZEND_IS_SMALLER_OR_EQUAL:
		case ZEND_SPACESHIP:
			return compare_operator(ev, opcode, left, right, result);
		case ZEND_IS_IDENTICAL:
		case ZEND_IS_NOT_IDENTICAL: {
			bool same = false;
			if (!identical_safely(ev, left, right, &same)) {
				return false;
			}
			ZVAL_BOOL(result, same == (opcode == ZEND_IS_IDENTICAL));
			return true;
		}
		case ZEND_BOOL_XOR: {
			bool a = false, b = false;
			if (!truth_of(ev, left, &a) || !truth_of(ev, right, &b)) {
				return false;
			}
			ZVAL_BOOL(result, a != b);
			return true;
		}
		case ZEND_CONCAT:
			if ((Z_TYPE_P(left) == IS_OBJECT && !converts_to_string_inertly(ev, Z_OBJ_P(left)))
			    || (Z_TYPE_P(right) == IS_OBJECT && !converts_to_string_inertly(ev, Z_OBJ_P(right)))) {
				return false;
			}
			break;
		default:
			if (!is_inert_number_operand(ev, left) || !is_inert_number_operand(ev, right)) {
				return false;
			}
			break;
	}
	binary_op_type operation = get_binary_op(opcode);
	if (operation == nullptr) {
		return refuse(ev, "the expression could not be compiled");
	}
	operation(result, left, right);
	if (EG(exception)) {
		release_temporary(result);
		ZVAL_UNDEF(result);
		return false;
	}
	return true;
}

bool apply_bitwise_not(evaluation *ev, zval *value, zval *result)
{
	ZVAL_DEREF(value);
	ZVAL_UNDEF(result);
	if (!is_inert_number_operand(ev, value)) {
		return false;
	}
	bitwise_not_function(result, value);
	if (EG(exception)) {
		release_temporary(result);
		ZVAL_UNDEF(result);
		return false;
	}
	return true;
}

/* (array) of an object reads its properties through its class's handlers:
 * only the standard ones. */
static bool has_standard_properties(zend_object *object)
{
	return object->ce == zend_ce_closure || reads_elements_itself(object)
		|| (object->handlers->get_properties_for == nullptr
	            && object->handlers->get_properties == zend_std_get_properties);
}

/* (array) of an object with the standard handlers, as the engine casts it,
 * holding no reference to the object meanwhile. */
static void array_of_object(zend_object *object, zval *result)
{
	if (object->ce == zend_ce_closure) {
		array_init_size(result, 1);
		zval item;
		ZVAL_OBJ_COPY(&item, object);
		zend_hash_index_add_new(Z_ARRVAL_P(result), 0, &item);
		return;
	}
	if (object->properties == nullptr && object->handlers->get_properties_for == nullptr
	    && object->handlers->get_properties == zend_std_get_properties) {
		/* without building the object's table of properties */
		ZVAL_ARR(result, zend_std_build_object_properties_array(object));
		return;
	}
	zval container;
	ZVAL_OBJ(&container, object);
	HashTable *properties = zend_get_properties_for(&container, ZEND_PROP_PURPOSE_ARRAY_CAST);
	if (properties == nullptr) {
		ZVAL_EMPTY_ARRAY(result);
		return;
	}
	ZVAL_ARR(result,
	         zend_proptable_to_symtable(properties,
	                                    object->ce->default_properties_count != 0
	                                            || object->handlers != &std_object_handlers
	                                            || GC_IS_RECURSIVE(properties)));
	zend_release_properties(properties);
}

/* (object) of anything but an object: a stdClass. */
static void object_of_value(zval *value, zval *result)
{
	if (Z_TYPE_P(value) == IS_OBJECT) {
		ZVAL_COPY(result, value);
		return;
	}
	if (Z_TYPE_P(value) == IS_ARRAY) {
		HashTable *properties = zend_symtable_to_proptable(Z_ARR_P(value));
		if (GC_FLAGS(properties) & IS_ARRAY_IMMUTABLE) {
			properties = zend_array_dup(properties);
		}
		object_and_properties_init(result, zend_standard_class_def, properties);
		return;
	}
	object_init(result);
	if (Z_TYPE_P(value) != IS_NULL) {
		zval scalar;
		ZVAL_COPY(&scalar, value);
		zend_hash_add_new(Z_OBJPROP_P(result), ZSTR_KNOWN(ZEND_STR_SCALAR), &scalar);
	}
}

bool apply_cast(evaluation *ev, uint8_t type, zval *value, zval *result)
{
	ZVAL_DEREF(value);
	const bool object = Z_TYPE_P(value) == IS_OBJECT;
	switch (type) {
		case IS_LONG:
		case IS_DOUBLE:
			if (object && !has_standard_cast(Z_OBJ_P(value))) {
				return refuse(
					ev, "converting an object of class %s to a number would run code of its class",
					ZSTR_VAL(Z_OBJCE_P(value)->name));
			}
			if (type == IS_LONG) {
				ZVAL_LONG(result, zval_get_long(value));
			} else {
				ZVAL_DOUBLE(result, zval_get_double(value));
			}
			return true;
		case IS_STRING: {
			zend_string *text = nullptr;
			if (!string_of(ev, value, &text)) {
				return false;
			}
			ZVAL_STR(result, text);
			return true;
		}
		case _IS_BOOL: {
			bool truth = false;
			if (!truth_of(ev, value, &truth)) {
				return false;
			}
			ZVAL_BOOL(result, truth);
			return true;
		}
		case IS_ARRAY: {
			if (object && !has_standard_properties(Z_OBJ_P(value))) {
				return refuse(
					ev, "converting an object of class %s to an array would run code of its class",
					ZSTR_VAL(Z_OBJCE_P(value)->name));
			}
			const char *reason = nullptr;
			zend_object *listed = object ? object_with_properties(Z_OBJ_P(value), &reason) : nullptr;
			if (object && listed == nullptr) {
				return refuse(ev, "converting an object of class %s to an array %s",
				              ZSTR_VAL(Z_OBJCE_P(value)->name), reason);
			}
			if (object) {
				array_of_object(listed, result);
			} else {
				ZVAL_COPY(result, value);
				convert_to_array(result); /* nothing to release: a scalar, or the array itself */
			}
			return true;
		}
		default: /* IS_OBJECT */
			object_of_value(value, result);
			return true;
	}
}

/* An element put into an array literal; one that a repeated key replaces
 * is released as the rest of the evaluation's values are. */
static void put_indexed(HashTable *array, zend_ulong index, zval *value)
{
	zval *existing = zend_hash_index_find(array, index);
	if (existing == nullptr) {
		zend_hash_index_add_new(array, index, value);
		return;
	}
	release_temporary(existing);
	ZVAL_COPY_VALUE(existing, value);
}

static void put_named(HashTable *array, zend_string *name, zval *value)
{
	zend_ulong index;
	if (ZEND_HANDLE_NUMERIC_STR(ZSTR_VAL(name), ZSTR_LEN(name), index)) {
		put_indexed(array, index, value);
		return;
	}
	zval *existing = zend_hash_find(array, name);
	if (existing == nullptr) {
		zend_hash_add_new(array, name, value);
		return;
	}
	release_temporary(existing);
	ZVAL_COPY_VALUE(existing, value);
}

/* [key => value], as the engine adds an element to an array literal. */
bool add_array_element(evaluation *ev, HashTable *array, zval *key, zval *value)
{
	if (key == nullptr) {
		if (zend_hash_next_index_insert(array, value) == nullptr) {
			zend_cannot_add_element();
			release_temporary(value);
			return false;
		}
		return true;
	}
	ZVAL_DEREF(key);
	switch (Z_TYPE_P(key)) {
		case IS_STRING:
			put_named(array, Z_STR_P(key), value);
			return true;
		case IS_LONG:
			put_indexed(array, Z_LVAL_P(key), value);
			return true;
		case IS_NULL:
			put_named(array, ZSTR_EMPTY_ALLOC(), value);
			return true;
		case IS_DOUBLE:
			put_indexed(array, zend_dval_to_lval_safe(Z_DVAL_P(key)), value);
			return !EG(exception);
		case IS_FALSE:
			put_indexed(array, 0, value);
			return true;
		case IS_TRUE:
			put_indexed(array, 1, value);
			return true;
		case IS_RESOURCE:
			zend_use_resource_as_offset(key);
			put_indexed(array, Z_RES_HANDLE_P(key), value);
			return true;
		default:
			throw_illegal_offset(key);
			release_temporary(value);
			return false;
	}
}
