/* Building the form of a statement from its syntax tree, once per request:
 * the statement is parsed as eval would compile it ("return TEXT;") and each
 * node of the tree that validation accepts becomes a node of the form. Names
 * are resolved here as the compiler resolves them in code of the global
 * namespace. */
#include "statement/statement_form.h"

#include <cstring>

// The zeroed memory is what lets a half-built node go to release_direct_form() at any moment:
// children and items are null, count is 0 and quiet is QUIET_CALL_NONE. It comes from the
// request's allocator, so a form must not outlive the request.
static direct_node *new_direct_node(direct_kind kind)
{
	direct_node *node = static_cast<direct_node *>(ecalloc(1, sizeof(direct_node)));
	node->kind = kind;
	ZVAL_UNDEF(&node->value);
	// Slot 0 would be a valid index, so the largest value stands for "no slot found yet".
	node->slot = UINT32_MAX;
	return node;
}

// Frees the node and everything below it, recursively. Null is accepted, so callers may pass a
// node whose children were only partly built. Each node owns its children, which means that no
// node may hang under two parents.
void release_direct_form(direct_node *node)
{
	if (node == nullptr) {
		return;
	}
	release_direct_form(node->left);
	release_direct_form(node->right);
	release_direct_form(node->otherwise);
	// count covers only the items already stored, not the allocated length: if the third of five
	// arguments fails to build, count is 2 and the three unset pointers are never read.
	for (uint32_t i = 0; i < node->count; i++) {
		release_direct_form(node->items[i]);
	}
	if (node->items != nullptr) {
		efree(node->items);
	}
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
	// Interning consumes the reference it is handed, so the copy keeps the syntax tree's own
	// reference intact. Releasing an interned name later has no effect, which lets
	// release_direct_form() treat all names alike.
	return zend_new_interned_string(zend_string_copy(name));
}

// Shared by the whole recursive build of one statement. Both strings are owned references that
// build_statement_form() hands to its caller at the end.
struct form_builder {
	zend_string *reason;  /* why the statement has no form */
	zend_string *message; /* the first message compiling it would raise */
};

// Declared ahead because the builders below and build_node() call each other. It returns an owned
// node, or null after a reason has been recorded through no_form().
static direct_node *build_node(zend_ast *ast, form_builder *builder);

// The null it returns serves as the caller's own return value, and every builder passes a null
// child upwards, so one refusal anywhere leaves the whole statement without a form.
static direct_node *no_form(form_builder *builder, const char *why)
{
	// Only the first refusal is kept; a later one neither replaces nor leaks the string.
	if (builder->reason == nullptr) {
		builder->reason = zend_strpprintf(0, "Error: %s", why);
	}
	return nullptr;
}

// Builds up to two children and then their parent. A null tree means "no such child" and is not a
// failure, as with the missing middle of $a ?: $b; a null result for a tree that was given is one.
// The parent is allocated last, so a failure has at most the first child to release.
static direct_node *with_children(direct_kind kind, zend_ast *left, zend_ast *right, form_builder *builder)
{
	direct_node *first = left != nullptr ? build_node(left, builder) : nullptr;
	if (left != nullptr && first == nullptr) {
		return nullptr;
	}
	direct_node *second = right != nullptr ? build_node(right, builder) : nullptr;
	if (right != nullptr && second == nullptr) {
		release_direct_form(first);
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	node->left = first;
	node->right = second;
	return node;
}

/* The nodes of a list (arguments, elements, parts), or false. */
static bool build_items(direct_node *node, zend_ast *list_ast, form_builder *builder)
{
	// On false the node stays with the caller, which must release it together with the items
	// stored so far.
	zend_ast_list *list = zend_ast_get_list(list_ast);
	// An empty list still gets one slot, so items is non-null with count 0, as for a call without
	// arguments.
	node->items = static_cast<direct_node **>(
		safe_emalloc(list->children == 0 ? 1 : list->children, sizeof(direct_node *), 0));
	for (uint32_t i = 0; i < list->children; i++) {
		zend_ast *item = list->child[i];
		// Spread and named arguments have no place in a form, where an argument is known only by
		// its position in items.
		if (item == nullptr || item->kind == ZEND_AST_UNPACK || item->kind == ZEND_AST_NAMED_ARG) {
			no_form(builder, "the expression could not be compiled");
			return false;
		}
		direct_node *built = build_node(item, builder);
		if (built == nullptr) {
			return false;
		}
		// count grows only after the child was built, which keeps the range release_direct_form()
		// walks filled with valid nodes.
		node->items[node->count++] = built;
	}
	return true;
}

// Compares whole names without regard to case: "SELF" matches "self", "selfish" does not, as the
// lengths differ.
static bool is_class_keyword(zend_string *name, const char *keyword)
{
	return zend_binary_strcasecmp(ZSTR_VAL(name), ZSTR_LEN(name), keyword, std::strlen(keyword)) == 0;
}

/* A class written as a name: self, parent and static, or a name resolved
 * as in the global namespace; anything else is an expression whose value
 * names the class. */
static direct_node *build_class(zend_ast *ast, form_builder *builder)
{
	// Covers cases such as $object::NAME, where the class is known only once the expression has a
	// value.
	if (!is_string_leaf(ast)) {
		return build_node(ast, builder);
	}
	zend_string *name = zend_ast_get_str(ast);
	direct_node *node = new_direct_node(DIRECT_CLASS_REFERENCE);
	node->opcode = ZEND_FETCH_CLASS_DEFAULT;
	// Only a name that is not fully qualified can be a keyword; all others keep the default fetch
	// type and are looked up by name.
	if (ast->attr == ZEND_NAME_NOT_FQ) {
		if (is_class_keyword(name, "self")) {
			node->opcode = ZEND_FETCH_CLASS_SELF;
		} else if (is_class_keyword(name, "parent")) {
			node->opcode = ZEND_FETCH_CLASS_PARENT;
		} else if (is_class_keyword(name, "static")) {
			node->opcode = ZEND_FETCH_CLASS_STATIC;
		}
	}
	// Class names are registered without a leading backslash, so it is cut off: '\Foo', 4 bytes,
	// becomes "Foo", 3 bytes.
	if (ZSTR_LEN(name) > 0 && ZSTR_VAL(name)[0] == '\\') {
		/* a string rather than a name */
		node->name = zend_string_init(ZSTR_VAL(name) + 1, ZSTR_LEN(name) - 1, 0);
	} else {
		node->name = zend_string_copy(name);
	}
	return node;
}

/* A constant as the compiler resolves it in the global namespace: true,
 * false and null in any case; a namespaced name is looked up as written
 * and then with its namespace in lower case. */
static direct_node *build_constant(zend_ast *ast, form_builder *builder)
{
	zend_ast *name_ast = ast->child[0];
	if (!is_string_leaf(name_ast)) {
		return no_form(builder, "the expression could not be compiled");
	}
	zend_string *name = zend_ast_get_str(name_ast);
	direct_node *node = new_direct_node(DIRECT_LITERAL);
	// The three literal names are settled at build time and need no lookup at a hit. The node is
	// already a DIRECT_LITERAL, so only its value is filled in; the kind changes further down for
	// a real constant.
	if (zend_string_equals_literal_ci(name, "true")) {
		ZVAL_TRUE(&node->value);
		return node;
	}
	if (zend_string_equals_literal_ci(name, "false")) {
		ZVAL_FALSE(&node->value);
		return node;
	}
	if (zend_string_equals_literal_ci(name, "null")) {
		ZVAL_NULL(&node->value);
		return node;
	}
	node->kind = DIRECT_CONSTANT;
	node->name = interned_name(name);
	// The last backslash ends the namespace. Only the part before it is case-insensitive:
	// Foo\Bar\BAZ keeps that spelling in name and gets foo\bar\BAZ in value. Without a backslash,
	// value stays undefined.
	const char *separator = static_cast<const char *>(zend_memrchr(ZSTR_VAL(name), '\\', ZSTR_LEN(name)));
	if (separator != nullptr) {
		zend_string *lowered = zend_string_copy(name);
		// The string is shared with the syntax tree and the name, so it must be duplicated before
		// its bytes are changed in place.
		lowered = zend_string_separate(lowered, 0);
		zend_str_tolower(ZSTR_VAL(lowered), static_cast<size_t>(separator - ZSTR_VAL(name)));
		// A hash computed for the old spelling would make the lookup of the lowered name miss.
		zend_string_forget_hash_val(lowered);
		ZVAL_STR(&node->value, lowered);
	}
	return node;
}

static direct_node *build_variable(zend_ast *ast, form_builder *builder)
{
	zend_ast *name_ast = ast->child[0];
	// For $$x or ${expr} the name is itself an expression and becomes the right child; the left
	// one stays null.
	if (!is_string_leaf(name_ast)) {
		return with_children(DIRECT_VARIABLE_VARIABLE, nullptr, name_ast, builder);
	}
	zend_string *name = zend_ast_get_str(name_ast);
	direct_node *node = new_direct_node(DIRECT_VARIABLE);
	node->name = interned_name(name);
	// These names are matched with their exact case, since PHP variable names are case-sensitive:
	// $This is an ordinary variable.
	if (zend_string_equals_literal(name, "this")) {
		node->kind = DIRECT_THIS;
	} else if (zend_string_equals_literal(name, "GLOBALS")) {
		node->kind = DIRECT_GLOBALS;
	} else if (zend_hash_exists(CG(auto_globals), name)) {
		node->kind = DIRECT_GLOBAL_VARIABLE;
	}
	return node;
}

// Matches only $GLOBALS written out. A variable variable that happens to yield "GLOBALS" has no
// string leaf here and is not recognised.
static bool is_globals_variable(zend_ast *ast)
{
	return ast != nullptr && ast->kind == ZEND_AST_VAR && is_string_leaf(ast->child[0])
		&& zend_string_equals_literal(zend_ast_get_str(ast->child[0]), "GLOBALS");
}

static direct_node *build_element(zend_ast *ast, form_builder *builder)
{
	if (is_globals_variable(ast->child[0]) && ast->child[1] != nullptr) {
		/* $GLOBALS['name'] is the global variable itself */
		if (is_string_leaf(ast->child[1])) {
			direct_node *node = new_direct_node(DIRECT_GLOBAL_VARIABLE);
			node->name = interned_name(zend_ast_get_str(ast->child[1]));
			return node;
		}
		// With a computed key, as in $GLOBALS[$key], name stays null and the right child gives the
		// name of the variable at each evaluation.
		return with_children(DIRECT_GLOBAL_VARIABLE, nullptr, ast->child[1], builder);
	}
	return with_children(DIRECT_ELEMENT, ast->child[0], ast->child[1], builder);
}

/* ->name, ::$name: a name written out, or an expression that gives it. */
static direct_node *build_named_member(direct_kind kind, direct_node *owner, zend_ast *name_ast, form_builder *builder)
{
	// Callers pass the result of build_node() or build_class() straight in, so a failed owner
	// arrives as null with its reason already recorded.
	if (owner == nullptr) {
		return nullptr;
	}
	direct_node *node = new_direct_node(kind);
	// From here the node owns the owner, and releasing the node on a failed name releases both.
	node->left = owner;
	if (is_string_leaf(name_ast)) {
		node->name = interned_name(zend_ast_get_str(name_ast));
	} else if ((node->right = build_node(name_ast, builder)) == nullptr) {
		release_direct_form(node);
		return nullptr;
	}
	return node;
}

static direct_node *build_call(zend_ast *ast, form_builder *builder)
{
	zend_ast *name = ast->child[0];
	zend_ast *arguments = ast->child[1];
	// A function named by an expression, as in $f(1), is refused, since its name is unknown until
	// the statement runs. The kind check also turns away foo(...), which has no argument list but
	// makes a closure.
	if (!is_string_leaf(name) || arguments == nullptr || arguments->kind != ZEND_AST_ARG_LIST) {
		return no_form(builder, "the expression could not be compiled");
	}
	direct_node *node = new_direct_node(DIRECT_CALL);
	node->name = zend_string_copy(zend_ast_get_str(name));
	if (!build_items(node, arguments, builder)) {
		release_direct_form(node);
		return nullptr;
	}
	// Only the one-argument forms are marked: count($a) is, while count($a, 1) stays
	// QUIET_CALL_NONE and is left to the complete evaluator.
	if (node->count == 1) {
		if (zend_string_equals_literal_ci(node->name, "strlen")) {
			node->quiet = QUIET_CALL_STRLEN;
		} else if (zend_string_equals_literal_ci(node->name, "count")) {
			node->quiet = QUIET_CALL_COUNT;
		}
	}
	return node;
}

static direct_node *build_static_call(zend_ast *ast, form_builder *builder)
{
	zend_ast *method = ast->child[1];
	zend_ast *arguments = ast->child[2];
	if (!is_string_leaf(ast->child[0]) || !is_string_leaf(method) || arguments == nullptr
	    || arguments->kind != ZEND_AST_ARG_LIST) {
		return no_form(builder, "the expression could not be compiled");
	}
	direct_node *node = new_direct_node(DIRECT_STATIC_CALL);
	node->name = zend_string_copy(zend_ast_get_str(method));
	// Class first, then arguments: if the class fails, build_items() is not run and items is still
	// null, which the release accepts.
	if ((node->left = build_class(ast->child[0], builder)) == nullptr || !build_items(node, arguments, builder)) {
		release_direct_form(node);
		return nullptr;
	}
	return node;
}

static direct_node *build_array(zend_ast *ast, form_builder *builder)
{
	// The tree uses the same node kind for list() and for array literals; only the attribute tells
	// them apart.
	if (ast->attr == ZEND_ARRAY_SYNTAX_LIST) {
		return no_form(builder, "Cannot use list() as standalone expression");
	}
	direct_node *node = new_direct_node(DIRECT_ARRAY);
	zend_ast_list *list = zend_ast_get_list(ast);
	node->items = static_cast<direct_node **>(
		safe_emalloc(list->children == 0 ? 1 : list->children, sizeof(direct_node *), 0));
	for (uint32_t i = 0; i < list->children; i++) {
		zend_ast *element = list->child[i];
		if (element == nullptr || element->kind != ZEND_AST_ARRAY_ELEM || element->attr != 0) {
			release_direct_form(node);
			return no_form(builder, "the expression could not be compiled"); /* [, ...$x, &$y */
		}
		// In the tree, the value is child 0 and the key child 1, so ['a' => 5] gives left 5 and
		// right 'a'. An element without a key has a null right.
		direct_node *built = with_children(DIRECT_ARRAY_ELEMENT, element->child[0], element->child[1], builder);
		if (built == nullptr) {
			release_direct_form(node);
			return nullptr;
		}
		node->items[node->count++] = built;
	}
	return node;
}

/* "…$x…{$y}": the compiler's deprecation of ${ } comes first at every
 * evaluation, as it did when the statement was compiled. */
static direct_node *build_interpolation(zend_ast *ast, form_builder *builder)
{
	zend_ast_list *parts = zend_ast_get_list(ast);
	// The scan runs before any part is built, so a deprecation of this string is recorded ahead of
	// one in a string nested inside it. It stops at the first message: "${a} ${b}" records one.
	for (uint32_t i = 0; i < parts->children && builder->message == nullptr; i++) {
		zend_ast *part = parts->child[i];
		if (part == nullptr) {
			continue;
		}
		if ((part->kind == ZEND_AST_VAR || part->kind == ZEND_AST_DIM)
		    && (part->attr & ZEND_ENCAPS_VAR_DOLLAR_CURLY)) {
			builder->message = zend_string_init(
				ZEND_STRL("Deprecated: Using ${var} in strings is deprecated, use {$var} instead"), 0);
		} else if (part->kind == ZEND_AST_VAR && (part->attr & ZEND_ENCAPS_VAR_DOLLAR_CURLY_VAR_VAR)) {
			builder->message = zend_string_init(
				ZEND_STRL(
					"Deprecated: Using ${expr} (variable variables) in strings is deprecated, use {${expr}} "
					"instead"),
				0);
		}
	}
	direct_node *node = new_direct_node(DIRECT_INTERPOLATION);
	if (!build_items(node, ast, builder)) {
		release_direct_form(node);
		return nullptr;
	}
	return node;
}

// The central dispatch: one syntax tree node in, one owned form node out, with children built
// through the same function. The form keeps its own references to strings and values, because the
// tree is released as soon as the build ends.
static direct_node *build_node(zend_ast *ast, form_builder *builder)
{
	switch (ast->kind) {
		case ZEND_AST_ZVAL: {
			direct_node *node = new_direct_node(DIRECT_LITERAL);
			ZVAL_COPY(&node->value, zend_ast_get_zval(ast));
			return node;
		}
		case ZEND_AST_CONST:
			return build_constant(ast, builder);
		case ZEND_AST_VAR:
			return build_variable(ast, builder);
		case ZEND_AST_DIM:
			if (ast->child[1] == nullptr) {
				return no_form(builder, "the expression could not be compiled");
			}
			return build_element(ast, builder);
		case ZEND_AST_PROP:
		case ZEND_AST_NULLSAFE_PROP:
			return build_named_member(ast->kind == ZEND_AST_PROP ? DIRECT_PROPERTY
			                                                     : DIRECT_NULLSAFE_PROPERTY,
			                          build_node(ast->child[0], builder), ast->child[1], builder);
		case ZEND_AST_STATIC_PROP:
			return build_named_member(DIRECT_STATIC_PROPERTY, build_class(ast->child[0], builder),
			                          ast->child[1], builder);
		case ZEND_AST_CLASS_CONST:
			// The constant's name must be written out; refusing an expression here keeps the right
			// child of DIRECT_CLASS_CONSTANT null.
			if (!is_string_leaf(ast->child[1])) {
				return no_form(builder, "the expression could not be compiled");
			}
			return build_named_member(DIRECT_CLASS_CONSTANT, build_class(ast->child[0], builder),
			                          ast->child[1], builder);
		case ZEND_AST_CLASS_NAME: {
			direct_node *owner = build_class(ast->child[0], builder);
			if (owner == nullptr) {
				return nullptr;
			}
			if (owner->kind == DIRECT_CLASS_REFERENCE && owner->opcode == ZEND_FETCH_CLASS_DEFAULT) {
				/* Foo::class is the name as written, resolved at compile time */
				owner->kind = DIRECT_LITERAL;
				// The reference moves from name to value without a count change, so name has to be
				// cleared or the string would be released twice.
				ZVAL_STR(&owner->value, owner->name);
				owner->name = nullptr;
				return owner;
			}
			// What remains is self::class, static::class or $object::class, whose answer depends
			// on the scope or value at the breakpoint.
			direct_node *node = new_direct_node(DIRECT_CLASS_NAME);
			node->left = owner;
			return node;
		}
		case ZEND_AST_UNARY_OP:
			return with_children(ast->attr == ZEND_BW_NOT ? DIRECT_BITWISE_NOT : DIRECT_NOT, ast->child[0],
			                     nullptr, builder);
		case ZEND_AST_UNARY_MINUS:
		case ZEND_AST_UNARY_PLUS: {
			// Both signs become a multiplication: for $x = 5, -$x is 5 * -1 = -5 and +$x is 5 * 1
			// = 5. The factor is set only once the operand was built.
			direct_node *node = with_children(DIRECT_NEGATE, ast->child[0], nullptr, builder);
			if (node != nullptr) {
				ZVAL_LONG(&node->value, ast->kind == ZEND_AST_UNARY_MINUS ? -1 : 1);
			}
			return node;
		}
		case ZEND_AST_BINARY_OP: {
			direct_node *node = with_children(DIRECT_BINARY, ast->child[0], ast->child[1], builder);
			if (node != nullptr) {
				node->opcode = static_cast<uint8_t>(ast->attr);
			}
			return node;
		}
		case ZEND_AST_GREATER:
		case ZEND_AST_GREATER_EQUAL: {
			// The children stay in source order; the kind alone says that they are swapped for the
			// comparison. 5 > 3 is stored as left 5, right 3 with ZEND_IS_SMALLER, and is answered
			// as 3 < 5.
			direct_node *node = with_children(DIRECT_SWAPPED, ast->child[0], ast->child[1], builder);
			if (node != nullptr) {
				node->opcode =
					ast->kind == ZEND_AST_GREATER ? ZEND_IS_SMALLER : ZEND_IS_SMALLER_OR_EQUAL;
			}
			return node;
		}
		case ZEND_AST_AND:
			return with_children(DIRECT_AND, ast->child[0], ast->child[1], builder);
		case ZEND_AST_OR:
			return with_children(DIRECT_OR, ast->child[0], ast->child[1], builder);
		case ZEND_AST_CONDITIONAL: {
			direct_node *node = with_children(DIRECT_CONDITIONAL, ast->child[0], ast->child[1], builder);
			// with_children() takes only two children, so the third is added afterwards. If it
			// fails, releasing the node also frees the condition and the "then" value.
			if (node != nullptr && (node->otherwise = build_node(ast->child[2], builder)) == nullptr) {
				release_direct_form(node);
				return nullptr;
			}
			return node;
		}
		case ZEND_AST_CAST: {
			// IS_NULL is the type of the (unset) cast, which PHP no longer supports.
			if (ast->attr == IS_NULL) {
				return no_form(builder, "the expression could not be compiled");
			}
			direct_node *node = with_children(DIRECT_CAST, ast->child[0], nullptr, builder);
			if (node != nullptr) {
				node->opcode = static_cast<uint8_t>(ast->attr);
			}
			return node;
		}
		case ZEND_AST_ISSET:
			// isset() takes only something that can be unset or missing; isset(1 + 2) is a compile
			// error in PHP and is refused here as well.
			if (!is_variable_ast(ast->child[0])) {
				return no_form(builder, "the expression could not be compiled");
			}
			return with_children(DIRECT_ISSET, ast->child[0], nullptr, builder);
		case ZEND_AST_EMPTY:
			/* empty() of anything but a variable is the negation of its value */
			return with_children(is_variable_ast(ast->child[0]) ? DIRECT_EMPTY : DIRECT_NOT, ast->child[0],
			                     nullptr, builder);
		case ZEND_AST_ARRAY:
			return build_array(ast, builder);
		case ZEND_AST_INSTANCEOF: {
			direct_node *value = build_node(ast->child[0], builder);
			if (value == nullptr) {
				return nullptr;
			}
			direct_node *node = new_direct_node(DIRECT_INSTANCEOF);
			node->left = value;
			// The right side goes through build_class() because a bare Foo is a string leaf, which
			// build_node() would turn into a plain string literal.
			if ((node->right = build_class(ast->child[1], builder)) == nullptr) {
				release_direct_form(node);
				return nullptr;
			}
			return node;
		}
		case ZEND_AST_ENCAPS_LIST:
			return build_interpolation(ast, builder);
		case ZEND_AST_CALL:
			return build_call(ast, builder);
		case ZEND_AST_STATIC_CALL:
			return build_static_call(ast, builder);
		default:
			return no_form(builder, "the expression could not be compiled");
	}
}

// Returns an owned form, or null with *reason set; the two never come together, since each refusal
// makes the whole build fail. The caller owns *reason and *message, and releases the form with
// release_direct_form().
direct_node *build_statement_form(zend_string *text, zend_string **reason, zend_string **message)
{
	*reason = nullptr;
	*message = nullptr;
	/* As eval compiles it: the text up to its first NUL byte, returned. */
	zend_string *source =
		zend_string_concat2("return ", sizeof("return ") - 1, ZSTR_VAL(text), std::strlen(ZSTR_VAL(text)));
	zend_lex_state saved_state;
	zend_ast *tree = nullptr;
	const zend_result parsed = parse_statement(source, &tree, &saved_state);
	zend_string_release(source);
	form_builder builder = {nullptr, nullptr};
	direct_node *form = nullptr;
	if (parsed == FAILURE) {
		no_form(&builder, "the expression could not be compiled");
	} else {
		/* The return comes first; what follows it never runs. */
		zend_ast_list *statements =
			tree != nullptr && tree->kind == ZEND_AST_STMT_LIST ? zend_ast_get_list(tree) : nullptr;
		zend_ast *first = statements != nullptr && statements->children > 0 ? statements->child[0] : nullptr;
		// Without a leading return there is no expression to take a value from.
		if (first == nullptr || first->kind != ZEND_AST_RETURN) {
			// A bare return yields null in PHP, so a statement without an expression becomes a
			// null literal rather than a refusal.
			no_form(&builder, "the expression could not be compiled");
		} else if (first->child[0] == nullptr) {
			form = new_direct_node(DIRECT_LITERAL);
			ZVAL_NULL(&form->value);
		} else {
			form = build_node(first->child[0], &builder);
		}
		// Must follow the build, as build_node() reads names and literals out of the tree; it also
		// ends the period for which the parser's state was set aside.
		release_statement_tree(tree, &saved_state);
	}
	// A deprecation found before a later part was refused is dropped, so a statement without a
	// form reports its reason alone.
	if (form == nullptr && builder.message != nullptr) {
		zend_string_release(builder.message);
		builder.message = nullptr;
	}
	*reason = builder.reason;
	*message = builder.message;
	return form;
}
