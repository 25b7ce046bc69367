/* Reads for the complete evaluator: variables, constants, elements,
 * properties, classes, static properties and class constants, with PHP's
 * results and warnings, through the engine's own lookups wherever those
 * cannot reach application code. A read that would need it (a magic method,
 * offsetGet(), an autoloader, a constant expression still to evaluate, an
 * object whose class has handlers of its own) fails with a refusal. */
#include "statement/statement_form.h"

extern "C" {
#include "ext/spl/spl_array.h"
}

static zval *deindirect(zval *value)
{
	if (value != nullptr && Z_TYPE_P(value) == IS_INDIRECT) {
		value = Z_INDIRECT_P(value);
	}
	if (value == nullptr || Z_TYPE_P(value) == IS_UNDEF) {
		return nullptr;
	}
	return value;
}

/* The frame's variable, by name: a compiled slot, or an entry of the
 * frame's symbol table when it has one; null when it is not defined. */
static zval *frame_variable(zend_execute_data *frame, zend_string *name)
{
	const zend_op_array *code = &frame->func->op_array;
	for (int i = 0; i < code->last_var; i++) {
		if (zend_string_equals(code->vars[i], name)) {
			zval *value = ZEND_CALL_VAR_NUM(frame, i);
			return Z_TYPE_P(value) == IS_UNDEF ? nullptr : value;
		}
	}
	if ((ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) && frame->symbol_table != nullptr) {
		return deindirect(zend_hash_find(frame->symbol_table, name));
	}
	return nullptr;
}

bool read_variable(evaluation *ev, zend_string *name, int type, zval *result)
{
	zval *value = frame_variable(ev->frame, name);
	if (value == nullptr) {
		/* ${'this'} is not among the variables, and reads as null */
		if (type == BP_VAR_R && !zend_string_equals_literal(name, "this")) {
			zend_error(E_WARNING, "Undefined variable $%s", ZSTR_VAL(name));
		}
		ZVAL_NULL(result);
		return true;
	}
	ZVAL_COPY_DEREF(result, value);
	return true;
}

/* Superglobals and $GLOBALS['name']. A superglobal that the engine sets up
 * on first use is not set up here: that would change the request. */
bool read_global_variable(evaluation *ev, zend_string *name, int type, zval *result)
{
	zval *value = deindirect(zend_hash_find(&EG(symbol_table), name));
	if (value != nullptr) {
		ZVAL_COPY_DEREF(result, value);
		return true;
	}
	zend_auto_global *auto_global = static_cast<zend_auto_global *>(zend_hash_find_ptr(CG(auto_globals), name));
	if (auto_global != nullptr && auto_global->armed) {
		return refuse(ev, "$%s is not set up yet in this request", ZSTR_VAL(name));
	}
	if (type == BP_VAR_R) {
		zend_error(E_WARNING, "Undefined global variable $%s", ZSTR_VAL(name));
	}
	ZVAL_NULL(result);
	return true;
}

/* A constant by the name as written, then with its namespace in lower
 * case. */
static zend_constant *find_constant(direct_node *node)
{
	zend_constant *constant = static_cast<zend_constant *>(zend_hash_find_ptr(EG(zend_constants), node->name));
	if (constant == nullptr && Z_TYPE(node->value) == IS_STRING) {
		constant = static_cast<zend_constant *>(zend_hash_find_ptr(EG(zend_constants), Z_STR(node->value)));
	}
	return constant;
}

bool read_constant(direct_node *node, zval *result)
{
	zend_constant *constant = find_constant(node);
	if (constant == nullptr) {
		zend_throw_error(nullptr, "Undefined constant \"%s\"", ZSTR_VAL(node->name));
		return false;
	}
	if (ZEND_CONSTANT_FLAGS(constant) & CONST_DEPRECATED) {
		zend_error(E_DEPRECATED, "Constant %s is deprecated", ZSTR_VAL(constant->name));
	}
	ZVAL_COPY_OR_DUP(result, &constant->value);
	return true;
}

static bool is_user_array_access(zend_class_entry *ce)
{
	return ce->type == ZEND_USER_CLASS && instanceof_function(ce, zend_ce_arrayaccess);
}

/* ArrayObject and ArrayIterator themselves (not a class of the
 * application that extends them) read their storage without calling any
 * method. */
bool reads_elements_itself(zend_object *object)
{
	return object->ce == spl_ce_ArrayObject || object->ce == spl_ce_ArrayIterator;
}

static bool refuse_object_element(evaluation *ev, zend_object *object, const char *method)
{
	if (is_user_array_access(object->ce)) {
		return refuse(ev, "reading an element of an object of class %s would call %s::%s()",
		              ZSTR_VAL(object->ce->name), ZSTR_VAL(object->ce->name), method);
	}
	return refuse(ev, "reading an element of an object of class %s would run code of its class",
	              ZSTR_VAL(object->ce->name));
}

/* The engine's own read of an element of anything but an object: its key
 * conversions, warnings and errors. */
bool read_element(evaluation *ev, zval *container, zval *key, int type, zval *result)
{
	ZVAL_DEREF(container);
	ZVAL_DEREF(key);
	if (Z_TYPE_P(container) == IS_OBJECT) {
		zend_object *object = Z_OBJ_P(container);
		if (!reads_elements_itself(object)) {
			return refuse_object_element(ev, object, "offsetGet");
		}
		zval scratch;
		ZVAL_UNDEF(&scratch);
		zval *value = object->handlers->read_dimension(object, key, type, &scratch);
		if (EG(exception)) {
			release_temporary(&scratch);
			return false;
		}
		if (value == nullptr) {
			ZVAL_NULL(result);
		} else if (value == &scratch) {
			ZVAL_COPY_VALUE(result, &scratch);
		} else {
			ZVAL_COPY_DEREF(result, value);
		}
		return true;
	}
	zend_fetch_dimension_const(result, container, key, type);
	if (EG(exception)) {
		release_temporary(result);
		ZVAL_UNDEF(result);
		return false;
	}
	return true;
}

/* isset() and empty() of a string offset, as the engine answers them. */
static bool string_offset_is_set(zend_string *text, zval *key, zend_long *offset)
{
	zend_long position;
	if (Z_TYPE_P(key) == IS_LONG) {
		position = Z_LVAL_P(key);
	} else if (Z_TYPE_P(key) < IS_STRING
	           || (Z_TYPE_P(key) == IS_STRING
	               && is_numeric_string(Z_STRVAL_P(key), Z_STRLEN_P(key), nullptr, nullptr, 0) == IS_LONG)) {
		position = zval_get_long_ex(key, true);
	} else {
		return false;
	}
	if (position < 0) {
		position += static_cast<zend_long>(ZSTR_LEN(text));
	}
	*offset = position;
	return position >= 0 && static_cast<size_t>(position) < ZSTR_LEN(text);
}

/* The element isset() and empty() look at, with the engine's conversions
 * of the key and its messages for these tests. */
static bool find_tested_element(HashTable *array, zval *key, zval **value)
{
	zend_ulong index;
	switch (Z_TYPE_P(key)) {
		case IS_STRING:
			*value = zend_symtable_find(array, Z_STR_P(key));
			break;
		case IS_LONG:
			*value = zend_hash_index_find(array, Z_LVAL_P(key));
			break;
		case IS_DOUBLE:
			index = zend_dval_to_lval_safe(Z_DVAL_P(key));
			*value = EG(exception) ? nullptr : zend_hash_index_find(array, index);
			break;
		case IS_NULL:
			*value = zend_hash_find_known_hash(array, ZSTR_EMPTY_ALLOC());
			break;
		case IS_FALSE:
		case IS_TRUE:
			*value = zend_hash_index_find(array, Z_TYPE_P(key) == IS_TRUE ? 1 : 0);
			break;
		case IS_RESOURCE:
			zend_use_resource_as_offset(key);
			*value = zend_hash_index_find(array, Z_RES_HANDLE_P(key));
			break;
		default:
			throw_illegal_isset_offset(key);
			return false;
	}
	if (*value != nullptr) {
		*value = deindirect(*value);
		if (*value != nullptr) {
			ZVAL_DEREF(*value);
		}
	}
	return !EG(exception);
}

bool test_element(evaluation *ev, zval *container, zval *key, bool empty, bool *outcome)
{
	ZVAL_DEREF(container);
	ZVAL_DEREF(key);
	switch (Z_TYPE_P(container)) {
		case IS_ARRAY: {
			zval *value = nullptr;
			if (!find_tested_element(Z_ARRVAL_P(container), key, &value)) {
				return false;
			}
			bool truth = value != nullptr && Z_TYPE_P(value) != IS_NULL;
			const bool known = !empty || !truth || truth_of(ev, value, &truth);
			*outcome = empty ? !truth : truth;
			return known;
		}
		case IS_STRING: {
			zend_long offset = 0;
			const bool set = string_offset_is_set(Z_STR_P(container), key, &offset);
			*outcome = empty ? !set || Z_STRVAL_P(container)[offset] == '0' : set;
			return true;
		}
		case IS_OBJECT: {
			zend_object *object = Z_OBJ_P(container);
			if (!reads_elements_itself(object)) {
				return refuse_object_element(ev, object, "offsetExists");
			}
			const bool set = object->handlers->has_dimension(object, key, empty ? 1 : 0);
			*outcome = empty ? !set : set;
			return !EG(exception);
		}
		default:
			*outcome = empty;
			return true;
	}
}

/* Reads of properties take the visibility rules of the breakpoint's scope. */
struct scope_swap {
	zend_class_entry *held;
};

static void enter_scope(evaluation *ev, scope_swap *swap)
{
	swap->held = EG(fake_scope);
	if (ev->scope != nullptr) {
		EG(fake_scope) = ev->scope;
	}
}

static void leave_scope(scope_swap *swap)
{
	EG(fake_scope) = swap->held;
}

/* A property found as the engine's standard handlers find it before they
 * would call a magic method: visible in the scope, and set. */
static zval *find_set_property(evaluation *ev, zend_object *object, zend_string *name, bool *uninitialized)
{
	scope_swap swap;
	enter_scope(ev, &swap);
	zend_property_info *info = zend_get_property_info(object->ce, name, 1);
	leave_scope(&swap);
	*uninitialized = false;
	if (info == ZEND_WRONG_PROPERTY_INFO) {
		return nullptr;
	}
	if (info == nullptr) {
		return object->properties != nullptr ? deindirect(zend_hash_find(object->properties, name)) : nullptr;
	}
	if (info->flags & ZEND_ACC_STATIC) {
		return nullptr;
	}
	zval *slot = OBJ_PROP(object, info->offset);
	if (Z_TYPE_P(slot) == IS_UNDEF) {
		*uninitialized = Z_PROP_FLAG_P(slot) == IS_PROP_UNINIT;
		return nullptr;
	}
	return slot;
}

/* The backing value of a hooked property, read from inside that property's
 * own hook on the same object: there the engine reads the slot and runs no
 * hook. The evaluation runs below the trigger's frame, so the engine's
 * handler would not see that and would call the hook. */
static bool in_own_hook(evaluation *ev, const zend_property_info *info, zend_object *object)
{
	const zend_property_info *hooked = hook_property_of(ev->frame->func);
	return hooked != nullptr && same_hooked_property(hooked, info) && Z_TYPE(ev->frame->This) == IS_OBJECT
		&& Z_OBJ(ev->frame->This) == object;
}

static bool read_backing_value(zend_object *object, const zend_property_info *info, zend_string *name, int type,
                               zval *result)
{
	if (is_virtual_property(info)) {
		zend_throw_error(nullptr, "Must not read from virtual property %s::$%s", ZSTR_VAL(object->ce->name),
		                 ZSTR_VAL(name));
		return false;
	}
	zval *slot = OBJ_PROP(object, info->offset);
	if (Z_TYPE_P(slot) != IS_UNDEF) {
		ZVAL_COPY_DEREF(result, slot);
		return true;
	}
	if (type != BP_VAR_IS) {
		zend_throw_error(nullptr, "Typed property %s::$%s must not be accessed before initialization",
		                 ZSTR_VAL(info->ce->name), ZSTR_VAL(name));
		return false;
	}
	ZVAL_NULL(result);
	return true;
}

/* Whether the engine's read of the property would run the initializer of
 * a lazy object that is not initialized yet: a declared property that is
 * still lazy (or unset), or a property that is not declared and not among
 * the object's dynamic ones. Properties already set read without it. */
static bool read_initializes(zend_object *object, const zend_property_info *info, zend_string *name)
{
	if (!is_uninitialized_lazy_object(object)) {
		return false;
	}
	if (info == nullptr) {
		return object->properties == nullptr || deindirect(zend_hash_find(object->properties, name)) == nullptr;
	}
	const zval *slot = OBJ_PROP(object, info->offset);
	return Z_TYPE_P(slot) == IS_UNDEF && (slot_awaits_initializer(slot) || !(Z_PROP_FLAG_P(slot) & IS_PROP_UNINIT));
}

enum class hooked_read : uint8_t { engine, done, failed };

/* Property hooks and lazy objects: a read that would run a get hook or an
 * initializer fails; an initialized lazy proxy is read through its real
 * instance, as the engine reads it; a hook's own backing value is read
 * from its slot. Otherwise the ordinary read goes on with `*object`. */
static hooked_read read_hooked_or_lazy(evaluation *ev, zend_object **object, zend_string *name, int type, zval *result)
{
	for (int hops = 0;; hops++) {
		zend_object *target = *object;
		scope_swap swap;
		enter_scope(ev, &swap);
		zend_property_info *info = zend_get_property_info(target->ce, name, 1);
		leave_scope(&swap);
		if (info == ZEND_WRONG_PROPERTY_INFO || (info != nullptr && (info->flags & ZEND_ACC_STATIC))) {
			return hooked_read::engine; /* the engine's error, or __get() refused below */
		}
		if (info != nullptr && property_get_hook(info) != nullptr) {
			if (in_own_hook(ev, info, target)) {
				return read_backing_value(target, info, name, type, result) ? hooked_read::done
											    : hooked_read::failed;
			}
			refuse(ev, "reading %s::$%s would run its get hook", ZSTR_VAL(target->ce->name),
			       ZSTR_VAL(name));
			return hooked_read::failed;
		}
		if (info != nullptr && is_virtual_property(info)) {
			/* a set hook alone: the engine's error, before any __get() */
			zend_throw_error(nullptr, "Property %s::$%s is write-only", ZSTR_VAL(target->ce->name),
			                 ZSTR_VAL(name));
			return hooked_read::failed;
		}
		if (!is_initialized_lazy_proxy(target)) {
			if (read_initializes(target, info, name)) {
				refuse(ev, "reading %s::$%s would initialize the lazy object",
				       ZSTR_VAL(target->ce->name), ZSTR_VAL(name));
				return hooked_read::failed;
			}
			return hooked_read::engine;
		}
		zend_object *instance = lazy_proxy_instance(target);
		if (instance == nullptr || hops > 8) {
			refuse(ev, "reading %s::$%s of a lazy proxy would run code of its class",
			       ZSTR_VAL(target->ce->name), ZSTR_VAL(name));
			return hooked_read::failed;
		}
		*object = instance;
	}
}

zend_object *object_with_properties(zend_object *object, const char **reason)
{
	for (int hops = 0; is_initialized_lazy_proxy(object); hops++) {
		object = lazy_proxy_instance(object);
		if (object == nullptr || hops > 8) {
			*reason = "would run code of its class";
			return nullptr;
		}
	}
	if (is_uninitialized_lazy_object(object)) {
		*reason = "would initialize the lazy object";
		return nullptr;
	}
	return object;
}

bool read_property(evaluation *ev, zval *container, zend_string *name, int type, zval *result)
{
	ZVAL_DEREF(container);
	if (Z_TYPE_P(container) != IS_OBJECT) {
		if (type == BP_VAR_R) {
			zval property;
			ZVAL_STR(&property, name);
			zend_wrong_property_read(container, &property);
		}
		ZVAL_NULL(result);
		return true;
	}
	zend_object *object = Z_OBJ_P(container);
	if (object->handlers->read_property != zend_std_read_property) {
		return refuse(ev, "reading a property of an object of class %s would run code of its class",
		              ZSTR_VAL(object->ce->name));
	}
	switch (read_hooked_or_lazy(ev, &object, name, type, result)) {
		case hooked_read::done:
			return true;
		case hooked_read::failed:
			return false;
		case hooked_read::engine:
			break;
	}
	zend_class_entry *ce = object->ce;
	const bool magic = ce->__get != nullptr || (type == BP_VAR_IS && ce->__isset != nullptr);
	if (magic) {
		bool uninitialized;
		zval *value = find_set_property(ev, object, name, &uninitialized);
		if (value != nullptr) {
			ZVAL_COPY_DEREF(result, value);
			return true;
		}
		if (!uninitialized) {
			/* an uninitialized typed property is an error before any magic */
			return refuse(ev, "reading %s::$%s would call %s", ZSTR_VAL(ce->name), ZSTR_VAL(name),
			              type == BP_VAR_IS && ce->__isset != nullptr ? "__isset()" : "__get()");
		}
	}
	/* No magic method can be reached: the engine's own read. */
	scope_swap swap;
	enter_scope(ev, &swap);
	zval scratch;
	ZVAL_UNDEF(&scratch);
	zval *value = zend_std_read_property(object, name, type, nullptr, &scratch);
	leave_scope(&swap);
	if (EG(exception)) {
		release_temporary(&scratch);
		return false;
	}
	if (value == &scratch) {
		ZVAL_COPY_VALUE(result, &scratch);
		ZVAL_DEREF(result);
	} else {
		ZVAL_COPY_DEREF(result, value);
	}
	return true;
}

static zend_class_entry *called_scope_of(zend_execute_data *frame)
{
	return Z_TYPE(frame->This) == IS_OBJECT ? Z_OBJCE(frame->This) : Z_CE(frame->This);
}

static bool resolve_class_keyword(evaluation *ev, uint8_t fetch_type, const char *verb, zend_class_entry **ce)
{
	switch (fetch_type) {
		case ZEND_FETCH_CLASS_SELF:
			*ce = ev->scope;
			if (*ce == nullptr) {
				zend_throw_error(nullptr, "Cannot %s \"self\" when no class scope is active", verb);
				return false;
			}
			return true;
		case ZEND_FETCH_CLASS_PARENT:
			if (ev->scope == nullptr) {
				zend_throw_error(nullptr, "Cannot %s \"parent\" when no class scope is active", verb);
				return false;
			}
			*ce = ev->scope->parent;
			if (*ce == nullptr) {
				zend_throw_error(nullptr, "Cannot %s \"parent\" when current class scope has no parent",
				                 verb);
				return false;
			}
			return true;
		default:
			*ce = called_scope_of(ev->frame);
			if (*ce == nullptr) {
				zend_throw_error(nullptr, "Cannot %s \"static\" when no class scope is active", verb);
				return false;
			}
			return true;
	}
}

/* A class that is loaded: looking one up never autoloads. `missing` says
 * what a class that is not loaded gives: a refusal, or null (instanceof). */
static bool look_up_loaded_class(evaluation *ev, zend_string *name, bool missing_is_null, zend_class_entry **ce)
{
	*ce = zend_lookup_class_ex(name, nullptr, ZEND_FETCH_CLASS_NO_AUTOLOAD);
	if (*ce != nullptr || missing_is_null) {
		return true;
	}
	return refuse(ev, "class %s is not loaded, and loading it would run the autoloader", ZSTR_VAL(name));
}

bool resolve_class(evaluation *ev, direct_node *node, const char *verb, bool missing_is_null, zend_class_entry **ce)
{
	*ce = nullptr;
	if (node->kind == DIRECT_CLASS_REFERENCE) {
		if (node->opcode != ZEND_FETCH_CLASS_DEFAULT) {
			return resolve_class_keyword(ev, node->opcode, verb, ce);
		}
		return look_up_loaded_class(ev, node->name, missing_is_null, ce);
	}
	zval value;
	if (!evaluate_node(node, ev, &value)) {
		return false;
	}
	bool found = true;
	if (Z_TYPE(value) == IS_OBJECT) {
		*ce = Z_OBJCE(value);
	} else if (Z_TYPE(value) == IS_STRING) {
		found = look_up_loaded_class(ev, Z_STR(value), missing_is_null, ce);
	} else {
		zend_throw_error(nullptr, "Class name must be a valid object or a string");
		found = false;
	}
	release_temporary(&value);
	return found;
}

/* Whether the class's constant expressions (of its constants, defaults and
 * static properties) have been evaluated: evaluating them could autoload. */
static bool class_constants_updated(zend_class_entry *ce)
{
	if (ce->ce_flags & ZEND_ACC_CONSTANTS_UPDATED) {
		return true;
	}
	if (ZEND_MAP_PTR(ce->mutable_data) != nullptr) {
		zend_class_mutable_data *data =
			static_cast<zend_class_mutable_data *>(ZEND_MAP_PTR_GET_IMM(ce->mutable_data));
		return data != nullptr && (data->ce_flags & ZEND_ACC_CONSTANTS_UPDATED);
	}
	return false;
}

bool read_static_property(evaluation *ev, zend_class_entry *ce, zend_string *name, int type, zval *result)
{
	/* The engine checks the declaration and visibility before it evaluates
	 * the class's constant expressions. */
	zend_property_info *declared =
		static_cast<zend_property_info *>(zend_hash_find_ptr(&ce->properties_info, name));
	if (declared != nullptr && (declared->flags & ZEND_ACC_STATIC) && !class_constants_updated(ce)) {
		return refuse(
			ev,
			"the static properties of %s are not initialized yet, and initializing them could run the "
			"autoloader",
			ZSTR_VAL(ce->name));
	}
	scope_swap swap;
	enter_scope(ev, &swap);
	zend_property_info *info = nullptr;
	zval *value = zend_std_get_static_property_with_info(ce, name, type, &info);
	leave_scope(&swap);
	if (EG(exception)) {
		return false;
	}
	if (value == nullptr) {
		ZVAL_NULL(result);
		return true;
	}
	ZVAL_COPY_DEREF(result, value);
	return true;
}

/* The constant expression of an enum case (with a literal value): making
 * the case object runs nothing else. */
static bool is_enum_case_expression(zval *value)
{
	if (Z_TYPE_P(value) != IS_CONSTANT_AST) {
		return true;
	}
	zend_ast *ast = Z_ASTVAL_P(value);
	return ast->kind == ZEND_AST_CONST_ENUM_INIT
		&& (ast->child[2] == nullptr || ast->child[2]->kind == ZEND_AST_ZVAL);
}

static bool has_only_enum_case_expressions(zend_class_entry *ce)
{
	void *entry;
	ZEND_HASH_FOREACH_PTR(CE_CONSTANTS_TABLE(ce), entry) {
		if (!is_enum_case_expression(&static_cast<zend_class_constant *>(entry)->value)) {
			return false;
		}
	} ZEND_HASH_FOREACH_END();
	return true;
}

bool read_class_constant(evaluation *ev, zend_class_entry *ce, zend_string *name, zval *result)
{
	zend_class_constant *constant =
		static_cast<zend_class_constant *>(zend_hash_find_ptr(CE_CONSTANTS_TABLE(ce), name));
	if (constant == nullptr) {
		zend_throw_error(nullptr, "Undefined constant %s::%s", ZSTR_VAL(ce->name), ZSTR_VAL(name));
		return false;
	}
	if (!zend_verify_const_access(constant, ev->scope)) {
		zend_throw_error(nullptr, "Cannot access %s constant %s::%s",
		                 zend_visibility_string(ZEND_CLASS_CONST_FLAGS(constant)), ZSTR_VAL(ce->name),
		                 ZSTR_VAL(name));
		return false;
	}
	if (ce->ce_flags & ZEND_ACC_TRAIT) {
		zend_throw_error(nullptr, "Cannot access trait constant %s::%s directly", ZSTR_VAL(ce->name),
		                 ZSTR_VAL(name));
		return false;
	}
	zval *value = &constant->value;
	const bool pending = Z_TYPE_P(value) == IS_CONSTANT_AST
		|| ((ce->ce_flags & ZEND_ACC_ENUM) && ce->enum_backing_type != IS_UNDEF && ce->type == ZEND_USER_CLASS
	            && !class_constants_updated(ce));
	if (pending) {
		/* Only the cases of an enum are evaluated here. */
		if (!(ce->ce_flags & ZEND_ACC_ENUM) || !has_only_enum_case_expressions(ce)) {
			return refuse(ev, "%s::%s is not evaluated yet, and evaluating it could run the autoloader",
			              ZSTR_VAL(ce->name), ZSTR_VAL(name));
		}
		if (ce->enum_backing_type != IS_UNDEF && !class_constants_updated(ce)
		    && zend_update_class_constants(ce) == FAILURE) {
			return false;
		}
		if (Z_TYPE_P(value) == IS_CONSTANT_AST && zval_update_constant_ex(value, constant->ce) == FAILURE) {
			return false;
		}
	}
	ZVAL_COPY_OR_DUP(result, value);
	return true;
}
