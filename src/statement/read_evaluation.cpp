/* The complete evaluator: every form that validation accepts, evaluated
 * from the built form in the scope of the code at the breakpoint, in the
 * order the compiled code would evaluate it, with PHP's results, warnings
 * and errors. Nothing of the application runs: the reads and operators it
 * uses refuse what would need application code, and whitelisted functions
 * are called through the engine once check_call_guards() allows their
 * arguments. */
#include "statement/statement_form.h"

#include <cstdarg>

// Always returns false, so a caller can refuse and report failure in one statement: return
// refuse(ev, ...).
bool refuse(evaluation *ev, const char *format, ...)
{
	// The first refusal stands: a later one, raised while the evaluation unwinds, must not hide
	// the reason that stopped it.
	if (ev->refusal == nullptr) {
		va_list arguments;
		va_start(arguments, format);
		// Formatted in two steps because the caller's arguments arrive as a va_list, which
		// zend_strpprintf() cannot take; the inner string is dropped once it has been copied
		// behind the prefix.
		zend_string *message = zend_vstrpprintf(0, format, arguments);
		va_end(arguments);
		ev->refusal = zend_strpprintf(0, "Error: %s", ZSTR_VAL(message));
		zend_string_release(message);
	}
	return false;
}

/* What an evaluation holds of the application's values goes back without
 * making the cycle collector look at them: zval_ptr_dtor() would make a
 * collectable value that stays alive a root of the collector, which
 * gc_status() shows. A temporary array drops its items the same way before
 * it is freed; temporaries nest no deeper than the statement. */
void release_temporary(zval *value)
{
	// Undefined values pass here too, so callers may release a key that was never evaluated.
	if (!Z_REFCOUNTED_P(value)) {
		return;
	}
	// Someone else still holds the value: giving back our count is enough, and going through
	// zval_ptr_dtor() here would offer it to the collector.
	if (Z_REFCOUNT_P(value) > 1) {
		Z_DELREF_P(value);
		return;
	}
	if (Z_TYPE_P(value) == IS_ARRAY) {
		zval *item;
		// We are the sole owner, so the items go first. Each slot is set to null after its
		// release; otherwise the destruction of the array below would release the same item a
		// second time.
		ZEND_HASH_FOREACH_VAL(Z_ARRVAL_P(value), item) {
			release_temporary(item);
			ZVAL_NULL(item);
		} ZEND_HASH_FOREACH_END();
	}
	zval_ptr_dtor(value);
}

/* ->{$name}, ::$$name, $$name: the name a value gives. */
static bool evaluate_name(direct_node *node, evaluation *ev, zend_string **name)
{
	zval value;
	if (!evaluate_node(node, ev, &value)) {
		return false;
	}
	// The name is a string reference of its own, independent of the value, which is released
	// whether or not the conversion worked.
	const bool named = string_of(ev, &value, name);
	release_temporary(&value);
	return named;
}

// Gives the name written in the statement or, when there is none, the one computed from
// node->right. Either way the caller owns a reference and must release it.
static bool name_of(direct_node *node, evaluation *ev, zend_string **name)
{
	if (node->name != nullptr) {
		*name = zend_string_copy(node->name);
		return true;
	}
	return evaluate_name(node->right, ev, name);
}

static bool read_this(evaluation *ev, zval *result)
{
	if (Z_TYPE(ev->frame->This) != IS_OBJECT) {
		zend_throw_error(nullptr, "Using $this when not in object context");
		return false;
	}
	// Only the object is taken from This, with a reference added, because the type word of This
	// also carries call flags that must not reach a result.
	ZVAL_OBJ_COPY(result, Z_OBJ(ev->frame->This));
	return true;
}

/* Variables that are not compiled slots: $$name and the globals. */
static bool read_named_variable(direct_node *node, evaluation *ev, int type, zval *result)
{
	zend_string *name = nullptr;
	if (!name_of(node, ev, &name)) {
		return false;
	}
	const bool read = node->kind == DIRECT_GLOBAL_VARIABLE ? read_global_variable(ev, name, type, result)
							       : read_variable(ev, name, type, result);
	// The name is released on success and failure alike; a failed name_of() has left nothing to
	// release.
	zend_string_release(name);
	return read;
}

/* Chains of reads ($a[k]->p?->q[j], Foo::$x[k]) as the compiler orders
 * them: the keys and names first, then the reads from the base outwards;
 * a nullsafe step reads what is below it first, and a null there ends the
 * whole chain. */
enum chain_end : uint8_t { CHAIN_READ, CHAIN_ISSET, CHAIN_EMPTY };

// One step of a chain. Only the fields its kind needs are filled by prepare_step(); the others
// keep the undefined or null value evaluate_chain() gave them, which is how release_chain() knows
// what to skip. The class entry is borrowed and not released.
struct chain_step {
	direct_node *node;
	zval key;             /* an element's key */
	zend_string *name;    /* a property's name */
	zend_class_entry *ce; /* a static property's class */
};

// A chain being evaluated. Steps are stored from the base outwards: for $a[1]->p the base is $a,
// steps[0] is [1] and steps[1] is ->p. `current` owns the value reached so far and is undefined
// until something has been read.
struct chain_state {
	chain_step *steps;
	uint32_t count;
	uint32_t read;     /* steps below this one are read into `current` */
	bool base_pending; /* the base is a variable, read with the first step */
	direct_node *base;
	zval current;
};

// A static property counts as a step although it reads from a class: it can only be the innermost
// one, and such a chain has no base.
static bool is_chain_step(const direct_node *node)
{
	switch (node->kind) {
		case DIRECT_ELEMENT:
		case DIRECT_PROPERTY:
		case DIRECT_NULLSAFE_PROPERTY:
		case DIRECT_STATIC_PROPERTY:
			return true;
		default:
			return false;
	}
}

// May be called after a failure at any point, since every step is initialised before the first
// evaluation. The caller must set `current` to undefined first if it has moved the value out.
static void release_chain(chain_state *chain)
{
	for (uint32_t i = 0; i < chain->count; i++) {
		release_temporary(&chain->steps[i].key);
		if (chain->steps[i].name != nullptr) {
			zend_string_release(chain->steps[i].name);
		}
	}
	efree(chain->steps);
	release_temporary(&chain->current);
}

static bool read_step(chain_step *step, evaluation *ev, zval *container, int type, zval *result)
{
	switch (step->node->kind) {
		case DIRECT_ELEMENT:
			return read_element(ev, container, &step->key, type, result);
		case DIRECT_STATIC_PROPERTY:
			return read_static_property(ev, step->ce, step->name, type, result);
		// A nullsafe property is read like an ordinary one: evaluate_chain() has already ended the
		// chain if its object was null.
		default:
			return read_property(ev, container, step->name, type, result);
	}
}

// Answers isset() or empty() for the last step. An element has a test of its own; a property is
// read in the quiet mode BP_VAR_IS and its value judged here.
static bool test_step(chain_step *step, evaluation *ev, zval *container, bool empty, bool *outcome)
{
	if (step->node->kind == DIRECT_ELEMENT) {
		return test_element(ev, container, &step->key, empty, outcome);
	}
	zval value;
	if (!read_step(step, ev, container, BP_VAR_IS, &value)) {
		return false;
	}
	// Null counts as not set, also when it sits behind a reference.
	bool truth = Z_TYPE(value) != IS_NULL && !(Z_ISREF(value) && Z_TYPE_P(Z_REFVAL(value)) == IS_NULL);
	// The conversion to a boolean is asked for only by empty() on a value that is not null. For a
	// property holding 0, isset() stops at true, while empty() goes on, gets false from truth_of()
	// and reports true.
	const bool known = !empty || !truth || truth_of(ev, &value, &truth);
	release_temporary(&value);
	*outcome = empty ? !truth : truth;
	return known;
}

/* The reads of steps [read, until), the last one the chain's end when
 * `end` says so. */
static bool read_pending_steps(chain_state *chain, evaluation *ev, uint32_t until, int type, chain_end end,
                               bool *outcome)
{
	// Cleared before the read, so that a chain read in several portions, one per nullsafe step,
	// reads its variable once.
	if (chain->base_pending) {
		chain->base_pending = false;
		if (!read_variable(ev, chain->base->name, type, &chain->current)) {
			return false;
		}
	}
	for (; chain->read < until; chain->read++) {
		chain_step *step = &chain->steps[chain->read];
		// The last step of isset() or empty() is tested instead of read. Only the final call gets
		// this far: a call made for a nullsafe step at index i stops at i, which is at most count
		// - 1, so read + 1 stays below count.
		if (chain->read + 1 == chain->count && end != CHAIN_READ) {
			return test_step(step, ev, &chain->current, end == CHAIN_EMPTY, outcome);
		}
		zval next;
		if (!read_step(step, ev, &chain->current, type, &next)) {
			return false;
		}
		// The container is released only after the read from it has finished; `next` holds its own
		// reference and takes its place.
		release_temporary(&chain->current);
		ZVAL_COPY_VALUE(&chain->current, &next);
	}
	return true;
}

/* What the compiler evaluates at once for a step: its key, its name, or
 * the class of a static property. */
static bool prepare_step(chain_step *step, evaluation *ev)
{
	direct_node *node = step->node;
	switch (node->kind) {
		case DIRECT_ELEMENT:
			return evaluate_node(node->right, ev, &step->key);
		case DIRECT_STATIC_PROPERTY:
			// The class comes before the name, so a class that cannot be resolved fails the step
			// before an expression such as ::$$name is evaluated.
			return resolve_class(ev, node->left, "access", false, &step->ce)
				&& name_of(node, ev, &step->name);
		default:
			return name_of(node, ev, &step->name);
	}
}

static bool evaluate_base(chain_state *chain, evaluation *ev, int type)
{
	direct_node *base = chain->base;
	if (base == nullptr) {
		return true; /* a static property */
	}
	switch (base->kind) {
		case DIRECT_VARIABLE:
			// A plain variable is put off until the first step is read, so in $a[$i] the key $i is
			// evaluated before $a. The other kinds of base are evaluated now, ahead of the first
			// key.
			chain->base_pending = true;
			return true;
		case DIRECT_THIS:
			return read_this(ev, &chain->current);
		case DIRECT_VARIABLE_VARIABLE:
		case DIRECT_GLOBAL_VARIABLE:
			return read_named_variable(base, ev, type, &chain->current);
		default:
			// Any other base, such as the result of a call, is evaluated as an ordinary expression
			// even under isset() or empty(); the quiet read type does not reach inside it.
			return evaluate_node(base, ev, &chain->current);
	}
}

/* `result` gets the value read (CHAIN_READ), `outcome` the test. */
static bool evaluate_chain(direct_node *top, evaluation *ev, chain_end end, zval *result, bool *outcome)
{
	// Under isset() and empty() the whole chain is read with BP_VAR_IS, not just its last step.
	const int type = end == CHAIN_READ ? BP_VAR_R : BP_VAR_IS;
	chain_state chain;
	chain.count = 0;
	// The nodes link from the outermost step inwards, so they are counted first and stored from
	// the end afterwards. The walk stops at a static property because its left side is a class,
	// not a container.
	for (direct_node *node = top; node != nullptr && is_chain_step(node);
	     node = node->kind == DIRECT_STATIC_PROPERTY ? nullptr : node->left) {
		chain.count++;
	}
	chain.steps = static_cast<chain_step *>(safe_emalloc(chain.count, sizeof(chain_step), 0));
	chain.read = 0;
	chain.base_pending = false;
	chain.base = nullptr;
	ZVAL_UNDEF(&chain.current);
	direct_node *node = top;
	// Filled from the last index down: for $a[1]->p, steps[1] gets ->p, then steps[0] gets [1],
	// and the base ends as $a. Every field is set here, before anything can fail, because
	// release_chain() looks at all of them.
	for (uint32_t i = chain.count; i-- > 0;) {
		chain.steps[i].node = node;
		ZVAL_UNDEF(&chain.steps[i].key);
		chain.steps[i].name = nullptr;
		chain.steps[i].ce = nullptr;
		chain.base = node->kind == DIRECT_STATIC_PROPERTY ? nullptr : node->left;
		node = chain.base;
	}
	bool done = evaluate_base(&chain, ev, type);
	bool short_circuited = false;
	for (uint32_t i = 0; done && i < chain.count; i++) {
		if (chain.steps[i].node->kind == DIRECT_NULLSAFE_PROPERTY) {
			// Everything below the nullsafe step has to be read now, as its value decides whether
			// later keys and names are evaluated at all. In $a?->b[$k] this reads $a at i = 0; if
			// it is null, $k is never evaluated.
			done = read_pending_steps(&chain, ev, i, type, end, outcome);
			zval *object = &chain.current;
			// The value may be a reference to null, which ends the chain just as null does.
			ZVAL_DEREF(object);
			if (done && Z_TYPE_P(object) == IS_NULL) {
				short_circuited = true;
				break;
			}
		}
		done = done && prepare_step(&chain.steps[i], ev);
	}
	// With no nullsafe step this single call performs all the reads, after every key and name has
	// been prepared.
	if (done && !short_circuited) {
		done = read_pending_steps(&chain, ev, chain.count, type, end, outcome);
	}
	if (done && short_circuited) {
		// A chain cut short is not set: isset() gives false and empty() gives true. `outcome` may
		// be null for a plain read and is not touched then.
		if (end != CHAIN_READ) {
			*outcome = end == CHAIN_EMPTY;
		}
		release_temporary(&chain.current);
		ZVAL_NULL(&chain.current);
	}
	if (done && end == CHAIN_READ) {
		// Ownership moves to `result`; marking `current` undefined keeps release_chain() from
		// releasing the value as well.
		ZVAL_COPY_VALUE(result, &chain.current);
		ZVAL_UNDEF(&chain.current);
	}
	release_chain(&chain);
	return done;
}

/* isset() and empty() */
static bool evaluate_test(direct_node *node, evaluation *ev, bool empty, zval *result)
{
	direct_node *tested = node->left;
	bool outcome = false;
	zval value;
	ZVAL_UNDEF(&value);
	switch (tested->kind) {
		case DIRECT_THIS:
			// No value is needed here: an object is never null and the test goes by its presence
			// alone, so empty($this) is simply the opposite of isset($this).
			outcome = Z_TYPE(ev->frame->This) == IS_OBJECT;
			ZVAL_BOOL(result, empty ? !outcome : outcome);
			return true;
		case DIRECT_GLOBALS:
			ZVAL_BOOL(result, !empty); /* as the compiler has it */
			return true;
		case DIRECT_VARIABLE:
		case DIRECT_VARIABLE_VARIABLE:
		case DIRECT_GLOBAL_VARIABLE: {
			const bool read = tested->kind == DIRECT_VARIABLE
				? read_variable(ev, tested->name, BP_VAR_IS, &value)
				: read_named_variable(tested, ev, BP_VAR_IS, &value);
			if (!read) {
				return false;
			}
			// `truth` starts as "not null", which is already the answer for isset(). For empty() a
			// value that is not null is then converted: "0" starts as true, becomes false in
			// truth_of(), and empty() gives true.
			bool truth = Z_TYPE_P(Z_ISREF(value) ? Z_REFVAL(value) : &value) != IS_NULL;
			const bool known = !empty || !truth || truth_of(ev, &value, &truth);
			release_temporary(&value);
			if (!known) {
				return false;
			}
			ZVAL_BOOL(result, empty ? !truth : truth);
			return true;
		}
		default:
			if (!evaluate_chain(tested, ev, empty ? CHAIN_EMPTY : CHAIN_ISSET, nullptr, &outcome)) {
				return false;
			}
			ZVAL_BOOL(result, outcome);
			return true;
	}
}

static bool evaluate_array(direct_node *node, evaluation *ev, zval *result)
{
	array_init_size(result, node->count);
	for (uint32_t i = 0; i < node->count; i++) {
		direct_node *element = node->items[i];
		zval key, value;
		ZVAL_UNDEF(&key);
		// The key, when written, is evaluated before its value. In an element node `right` is the
		// key and `left` the value.
		if (element->right != nullptr && !evaluate_node(element->right, ev, &key)) {
			// The partly built array must be released here, because evaluate_node() overwrites a
			// failed result without releasing it.
			release_temporary(result);
			return false;
		}
		if (!evaluate_node(element->left, ev, &value)) {
			release_temporary(&key);
			release_temporary(result);
			return false;
		}
		// A null key pointer stands for an element written without a key. The value is handed over
		// to add_array_element() and so is not released here on either outcome, unlike the key.
		const bool added =
			add_array_element(ev, Z_ARRVAL_P(result), element->right != nullptr ? &key : nullptr, &value);
		release_temporary(&key);
		if (!added) {
			release_temporary(result);
			return false;
		}
	}
	return true;
}

static bool evaluate_interpolation(direct_node *node, evaluation *ev, zval *result)
{
	smart_str text = {nullptr, 0};
	for (uint32_t i = 0; i < node->count; i++) {
		zval value;
		zend_string *part = nullptr;
		if (!evaluate_node(node->items[i], ev, &value)) {
			smart_str_free(&text);
			return false;
		}
		// Parts are converted one by one, right after their evaluation, so a part that cannot
		// become a string stops the work before the next one is evaluated.
		const bool converted = string_of(ev, &value, &part);
		release_temporary(&value);
		if (!converted) {
			smart_str_free(&text);
			return false;
		}
		smart_str_append(&text, part);
		zend_string_release(part);
	}
	// The buffer's string moves into the result; with nothing appended, smart_str_extract() gives
	// the empty string.
	ZVAL_STR(result, smart_str_extract(&text));
	return true;
}

static bool evaluate_instanceof(direct_node *node, evaluation *ev, zval *result)
{
	zval value;
	if (!evaluate_node(node->left, ev, &value)) {
		return false;
	}
	zend_class_entry *ce = nullptr;
	/* a class written as self, parent or static is only looked at for an
	 * object; an expression is always evaluated */
	const bool resolved = (node->right->kind == DIRECT_CLASS_REFERENCE && Z_TYPE(value) != IS_OBJECT)
		|| resolve_class(ev, node->right, "access", true, &ce);
	if (resolved) {
		// `ce` is still null when the class was not looked at or when resolve_class() succeeded
		// without finding one; the result is then false, not an error.
		ZVAL_BOOL(result,
		          Z_TYPE(value) == IS_OBJECT && ce != nullptr && instanceof_function(Z_OBJCE(value), ce));
	}
	release_temporary(&value);
	return resolved;
}

static bool evaluate_class_name(direct_node *node, evaluation *ev, zval *result)
{
	zend_class_entry *ce = nullptr;
	if (node->left->kind == DIRECT_CLASS_REFERENCE) {
		if (!resolve_class(ev, node->left, "use", false, &ce)) {
			return false;
		}
		// The name comes from the resolved class entry, so self::class gives the name of the class
		// itself. The string is shared with the class by adding a reference.
		ZVAL_STR_COPY(result, ce->name);
		return true;
	}
	zval value;
	if (!evaluate_node(node->left, ev, &value)) {
		return false;
	}
	// For $value::class only an object has an answer; for anything else the helper raises the
	// error and the evaluation fails.
	const bool named = Z_TYPE(value) == IS_OBJECT;
	if (named) {
		ZVAL_STR_COPY(result, Z_OBJCE(value)->name);
	} else {
		throw_class_name_of_non_object(&value);
	}
	release_temporary(&value);
	return named;
}

/* Calls */
static bool evaluate_arguments(direct_node *node, evaluation *ev, zval *arguments)
{
	for (uint32_t i = 0; i < node->count; i++) {
		if (!evaluate_node(node->items[i], ev, &arguments[i])) {
			// On failure the arguments evaluated so far are released here, so the caller has just
			// the block to free. On success the caller owns all of them.
			for (uint32_t j = 0; j < i; j++) {
				release_temporary(&arguments[j]);
			}
			return false;
		}
	}
	return true;
}

/* A call through the engine, so that its checks of the arguments apply;
 * what the function throws is the evaluation's failure. */
static bool call_function(evaluation *ev, zend_function *function, zend_object *object, zend_class_entry *called_scope,
                          direct_node *node, zval *arguments, zval *result)
{
	zend_string *reason = nullptr;
	// The guards see the evaluated arguments, so they must run after evaluate_arguments() and
	// before the engine is entered.
	if (check_call_guards(function, node->count, arguments, &reason) == FAILURE) {
		if (reason == nullptr) {
			return refuse(ev, "the call of %s() is not allowed", ZSTR_VAL(function->common.function_name));
		}
		// `reason` is ours: it becomes the refusal, or is released when an earlier refusal already
		// stands.
		if (ev->refusal == nullptr) {
			ev->refusal = reason;
		} else {
			zend_string_release(reason);
		}
		return false;
	}
	zval returned;
	ZVAL_UNDEF(&returned);
	// The arguments still belong to the caller, which releases them whether or not the call
	// succeeded.
	zend_call_known_function(function, object, called_scope, &returned, node->count, arguments, nullptr);
	if (EG(exception)) {
		release_temporary(&returned);
		return false;
	}
	// A call that left no value and threw nothing counts as null, so that no undefined value gets
	// into the rest of the expression.
	if (Z_TYPE(returned) == IS_UNDEF) {
		ZVAL_NULL(&returned);
	}
	ZVAL_COPY_VALUE(result, &returned);
	// A function that returns by reference hands back a reference; operators and callers here
	// expect the plain value.
	if (Z_ISREF_P(result)) {
		zend_unwrap_reference(result);
	}
	return true;
}

/* The function is looked up before its arguments are evaluated, as the
 * compiled call does. */
static bool evaluate_call(direct_node *node, evaluation *ev, zval *result)
{
	zend_function *function = static_cast<zend_function *>(zend_hash_find_ptr_lc(EG(function_table), node->name));
	if (function == nullptr) {
		zend_throw_error(nullptr, "Call to undefined function %s()", ZSTR_VAL(node->name));
		return false;
	}
	// At least one slot is allocated, so a call without arguments still has a block to pass on and
	// free.
	zval *arguments = static_cast<zval *>(safe_emalloc(node->count == 0 ? 1 : node->count, sizeof(zval), 0));
	if (!evaluate_arguments(node, ev, arguments)) {
		efree(arguments);
		return false;
	}
	const bool called = call_function(ev, function, nullptr, nullptr, node, arguments, result);
	for (uint32_t i = 0; i < node->count; i++) {
		release_temporary(&arguments[i]);
	}
	efree(arguments);
	return called;
}

// Visibility as seen from the breakpoint's scope: a private method needs exactly the class that
// declares it, a protected one a scope related to the class that first declared the method. Code
// outside any class sees public methods only.
static bool is_method_accessible(zend_function *method, zend_class_entry *scope)
{
	if (method->common.fn_flags & ZEND_ACC_PUBLIC) {
		return true;
	}
	if (method->common.fn_flags & ZEND_ACC_PRIVATE) {
		return method->common.scope == scope;
	}
	return scope != nullptr && zend_check_protected(zend_get_function_root_class(method), scope);
}

/* Foo::method(): a method that is found and visible, never __callStatic()
 * or __call(); an instance method gets the breakpoint's $this, as a call
 * from inside the class would. */
static bool find_static_method(direct_node *node, evaluation *ev, zend_class_entry *ce, zend_function **method,
                               zend_object **object, zend_class_entry **called_scope)
{
	*method = static_cast<zend_function *>(zend_hash_find_ptr_lc(&ce->function_table, node->name));
	// With either magic method present, a missing or invisible method would run application code
	// in the engine, so it is refused instead of being reported as an error.
	const bool magic = ce->__callstatic != nullptr || ce->__call != nullptr;
	if (*method == nullptr || !is_method_accessible(*method, ev->scope)) {
		if (magic) {
			return refuse(ev, "calling %s::%s() would call %s", ZSTR_VAL(ce->name), ZSTR_VAL(node->name),
			              ce->__callstatic != nullptr ? "__callStatic()" : "__call()");
		}
		if (*method == nullptr) {
			zend_throw_error(nullptr, "Call to undefined method %s::%s()", ZSTR_VAL(ce->name),
			                 ZSTR_VAL(node->name));
		} else {
			zend_throw_error(nullptr, "Call to %s method %s::%s() from %s%s",
			                 zend_visibility_string((*method)->common.fn_flags),
			                 ZEND_FN_SCOPE_NAME(*method), ZSTR_VAL(node->name),
			                 ev->scope != nullptr ? "scope " : "global scope",
			                 ev->scope != nullptr ? ZSTR_VAL(ev->scope->name) : "");
		}
		return false;
	}
	if ((*method)->common.fn_flags & ZEND_ACC_ABSTRACT) {
		zend_throw_error(nullptr, "Cannot call abstract method %s::%s()",
		                 ZSTR_VAL((*method)->common.scope->name), ZSTR_VAL((*method)->common.function_name));
		return false;
	}
	*object = nullptr;
	*called_scope = ce;
	// On a class reference `opcode` says how the class was written; for a class given by an
	// expression it means nothing here, so 0 is used.
	const uint8_t fetch_type = node->left->kind == DIRECT_CLASS_REFERENCE ? node->left->opcode : 0;
	// self:: and parent:: keep the class the running method was called on. If a method of A runs
	// for B and calls self::make(), `ce` is A but the called scope is B, which is what static::
	// means inside make().
	if (fetch_type == ZEND_FETCH_CLASS_SELF || fetch_type == ZEND_FETCH_CLASS_PARENT) {
		zend_execute_data *frame = ev->frame;
		*called_scope = Z_TYPE(frame->This) == IS_OBJECT ? Z_OBJCE(frame->This) : Z_CE(frame->This);
		if (*called_scope == nullptr) {
			*called_scope = ce;
		}
	}
	// An instance method can run only on a $this that belongs to the named class; the called scope
	// is then the class of that object, whatever was chosen above.
	if (!((*method)->common.fn_flags & ZEND_ACC_STATIC)) {
		zval *self = &ev->frame->This;
		if (Z_TYPE_P(self) != IS_OBJECT || !instanceof_function(Z_OBJCE_P(self), ce)) {
			zend_throw_error(nullptr, "Non-static method %s::%s() cannot be called statically",
			                 ZSTR_VAL((*method)->common.scope->name),
			                 ZSTR_VAL((*method)->common.function_name));
			return false;
		}
		*object = Z_OBJ_P(self);
		*called_scope = Z_OBJCE_P(self);
	}
	return true;
}

static bool evaluate_static_call(direct_node *node, evaluation *ev, zval *result)
{
	zend_class_entry *ce = nullptr;
	if (!resolve_class(ev, node->left, "access", false, &ce)) {
		return false;
	}
	zend_function *method = nullptr;
	zend_object *object = nullptr;
	zend_class_entry *called_scope = nullptr;
	// The method is found and checked before any argument is evaluated, so a failed lookup leaves
	// the arguments untouched.
	if (!find_static_method(node, ev, ce, &method, &object, &called_scope)) {
		return false;
	}
	zval *arguments = static_cast<zval *>(safe_emalloc(node->count == 0 ? 1 : node->count, sizeof(zval), 0));
	if (!evaluate_arguments(node, ev, arguments)) {
		efree(arguments);
		return false;
	}
	const bool called = call_function(ev, method, object, called_scope, node, arguments, result);
	for (uint32_t i = 0; i < node->count; i++) {
		release_temporary(&arguments[i]);
	}
	efree(arguments);
	return called;
}

static bool evaluate_operands(direct_node *node, evaluation *ev, zval *left, zval *right)
{
	// On success the caller owns both values, on failure neither.
	if (!evaluate_node(node->left, ev, left)) {
		return false;
	}
	if (!evaluate_node(node->right, ev, right)) {
		release_temporary(left);
		return false;
	}
	return true;
}

bool evaluate_truth(direct_node *node, evaluation *ev, bool *truth)
{
	switch (node->kind) {
		case DIRECT_AND:
		case DIRECT_OR:
			if (!evaluate_truth(node->left, ev, truth)) {
				return false;
			}
			// The left result is already in *truth: true settles an "or", false settles an "and",
			// and the right side is not evaluated. For 0 || 5 the left gives false, so the right
			// decides.
			return *truth == (node->kind == DIRECT_OR) || evaluate_truth(node->right, ev, truth);
		case DIRECT_NOT:
			if (!evaluate_truth(node->left, ev, truth)) {
				return false;
			}
			*truth = !*truth;
			return true;
		default: {
			zval value;
			if (!evaluate_node(node, ev, &value)) {
				return false;
			}
			const bool known = truth_of(ev, &value, truth);
			release_temporary(&value);
			return known;
		}
	}
}

// Dispatches on the kind of node. On success `result` owns its value; on failure it may hold
// leftovers, which evaluate_node() clears, so this is to be called through evaluate_node().
static bool evaluate_kind(direct_node *node, evaluation *ev, zval *result)
{
	switch (node->kind) {
		case DIRECT_LITERAL:
			ZVAL_COPY_OR_DUP(result, &node->value);
			return true;
		case DIRECT_CONSTANT:
			return read_constant(node, result);
		case DIRECT_VARIABLE:
			return read_variable(ev, node->name, BP_VAR_R, result);
		case DIRECT_VARIABLE_VARIABLE:
		case DIRECT_GLOBAL_VARIABLE:
			return read_named_variable(node, ev, BP_VAR_R, result);
		case DIRECT_GLOBALS:
			// The second argument asks for a duplicate in any case, so the result is an array
			// separate from the live symbol table.
			ZVAL_ARR(result, zend_proptable_to_symtable(&EG(symbol_table), 1));
			return true;
		case DIRECT_THIS:
			return read_this(ev, result);
		case DIRECT_ELEMENT:
		case DIRECT_PROPERTY:
		case DIRECT_NULLSAFE_PROPERTY:
		case DIRECT_STATIC_PROPERTY:
			return evaluate_chain(node, ev, CHAIN_READ, result, nullptr);
		case DIRECT_CLASS_CONSTANT: {
			zend_class_entry *ce = nullptr;
			return resolve_class(ev, node->left, "access", false, &ce)
				&& read_class_constant(ev, ce, node->name, result);
		}
		case DIRECT_CLASS_NAME:
			return evaluate_class_name(node, ev, result);
		case DIRECT_NOT:
		case DIRECT_AND:
		case DIRECT_OR: {
			bool truth = false;
			// The same node is passed on, which does not loop: evaluate_truth() works out these
			// three kinds itself and comes back here only for other kinds.
			if (!evaluate_truth(node, ev, &truth)) {
				return false;
			}
			ZVAL_BOOL(result, truth);
			return true;
		}
		case DIRECT_BITWISE_NOT:
		case DIRECT_NEGATE:
		case DIRECT_CAST: {
			zval operand;
			if (!evaluate_node(node->left, ev, &operand)) {
				return false;
			}
			bool done;
			if (node->kind == DIRECT_CAST) {
				done = apply_cast(ev, node->opcode, &operand, result);
			} else if (node->kind == DIRECT_NEGATE) {
				// Negation is a multiplication by the number kept in node->value, so operands go
				// through the same operator rules as in a written product.
				done = apply_binary_operator(ev, ZEND_MUL, &operand, &node->value, result);
			} else {
				done = apply_bitwise_not(ev, &operand, result);
			}
			release_temporary(&operand);
			return done;
		}
		case DIRECT_BINARY:
		case DIRECT_SWAPPED: {
			zval left, right;
			if (!evaluate_operands(node, ev, &left, &right)) {
				return false;
			}
			const bool swapped = node->kind == DIRECT_SWAPPED;
			// Operands are evaluated in the order they are stored and exchanged only for the
			// operator. This lets $a > $b be worked out as $b < $a while $a is still evaluated
			// first.
			const bool done = apply_binary_operator(ev, node->opcode, swapped ? &right : &left,
			                                        swapped ? &left : &right, result);
			release_temporary(&left);
			release_temporary(&right);
			return done;
		}
		case DIRECT_CONDITIONAL: {
			zval condition;
			bool met = false;
			if (!evaluate_node(node->left, ev, &condition)) {
				return false;
			}
			if (!truth_of(ev, &condition, &met)) {
				release_temporary(&condition);
				return false;
			}
			if (met && node->right == nullptr) {
				// The condition itself is the result: it is moved, not copied, so it must not be
				// released, and it is not evaluated twice.
				ZVAL_COPY_VALUE(result, &condition); /* a ?: b */
				return true;
			}
			release_temporary(&condition);
			// Only the chosen branch is evaluated; the condition has been released before that.
			return evaluate_node(met ? node->right : node->otherwise, ev, result);
		}
		case DIRECT_ISSET:
		case DIRECT_EMPTY:
			return evaluate_test(node, ev, node->kind == DIRECT_EMPTY, result);
		case DIRECT_ARRAY:
			return evaluate_array(node, ev, result);
		case DIRECT_INSTANCEOF:
			return evaluate_instanceof(node, ev, result);
		case DIRECT_INTERPOLATION:
			return evaluate_interpolation(node, ev, result);
		case DIRECT_CALL:
			return evaluate_call(node, ev, result);
		case DIRECT_STATIC_CALL:
			return evaluate_static_call(node, ev, result);
		default:
			return refuse(ev, "the expression could not be compiled");
	}
}

/* A failed evaluation leaves nothing in `result` for the caller to
 * release. */
bool evaluate_node(direct_node *node, evaluation *ev, zval *result)
{
	ZVAL_UNDEF(result);
	if (!evaluate_kind(node, ev, result)) {
		// The value is dropped without a release, so a failing branch must first release whatever
		// it had stored in `result`, as evaluate_array() does.
		ZVAL_UNDEF(result);
		return false;
	}
	return true;
}
