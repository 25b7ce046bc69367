/* The built form of a statement: its syntax tree turned into nodes that the
 * evaluators walk at every hit (statement_form.cpp), the quiet evaluator that
 * answers the commonest forms without a message (direct_evaluation.cpp), and
 * the complete one (read_evaluation.cpp) with its reads (safe_reads.cpp) and
 * operators (safe_operators.cpp). None of them runs application code: a
 * read or an operation that would need it fails with a reason. */
#ifndef MOORLANTERN_DEBUGGER_STATEMENT_FORM_H
#define MOORLANTERN_DEBUGGER_STATEMENT_FORM_H

#include "statement/statement.h"

extern "C" {
#include "zend_closures.h"
#include "zend_interfaces.h"
#include "zend_smart_str.h"
}

enum direct_kind : uint8_t {
	/* the kinds the quiet evaluator answers come first, in the order its
	 * switches test them */
	DIRECT_LITERAL,
	DIRECT_CONSTANT, /* name: as written; value: the name with a lower-case namespace */
	DIRECT_VARIABLE,
	DIRECT_THIS,
	DIRECT_ELEMENT,  /* left[right] */
	DIRECT_PROPERTY, /* left->name, or left->{right} */
	DIRECT_NOT,
	DIRECT_NEGATE,  /* unary minus and plus: a product with -1 or 1 */
	DIRECT_BINARY,  /* an operator of the engine, by opcode */
	DIRECT_SWAPPED, /* > and >=: the engine's < and <= with swapped operands */
	DIRECT_AND,
	DIRECT_OR,
	DIRECT_CONDITIONAL,
	DIRECT_ISSET,
	DIRECT_EMPTY,
	DIRECT_CALL,              /* name: the function, items: the arguments */
	DIRECT_VARIABLE_VARIABLE, /* $$x: right gives the name */
	DIRECT_GLOBAL_VARIABLE,   /* a superglobal, or $GLOBALS['name'] */
	DIRECT_GLOBALS,           /* $GLOBALS itself */
	DIRECT_NULLSAFE_PROPERTY, /* left?->name, or left?->{right} */
	DIRECT_STATIC_PROPERTY,   /* class left, name or right */
	DIRECT_CLASS_CONSTANT,    /* class left, name */
	DIRECT_CLASS_NAME,        /* left::class */
	DIRECT_CLASS_REFERENCE,   /* a class written as a name: opcode is the fetch type, name the class */
	DIRECT_BITWISE_NOT,
	DIRECT_CAST,          /* opcode: the type */
	DIRECT_ARRAY,         /* items: DIRECT_ARRAY_ELEMENT */
	DIRECT_ARRAY_ELEMENT, /* left: the value, right: the key or null */
	DIRECT_INSTANCEOF,    /* left: the value, right: the class */
	DIRECT_INTERPOLATION, /* items: the parts */
	DIRECT_STATIC_CALL,   /* left: the class, name: the method, items: the arguments */
};

/* DIRECT_CALL: the calls the quiet evaluator answers itself. */
enum quiet_call : uint8_t {
	QUIET_CALL_NONE,
	QUIET_CALL_STRLEN,
	QUIET_CALL_COUNT,
};

struct direct_node {
	direct_kind kind;
	uint8_t opcode; /* DIRECT_BINARY, DIRECT_SWAPPED; DIRECT_CAST: the type; DIRECT_CLASS_REFERENCE: the fetch type */
	uint8_t quiet;      /* DIRECT_CALL: a quiet_call */
	direct_node *left;  /* operand, container, condition, class */
	direct_node *right; /* operand, key, dynamic name, the "then" value (null for ?:) */
	direct_node *otherwise;
	direct_node **items; /* arrays, interpolations and arguments */
	uint32_t count;
	zval value;        /* DIRECT_LITERAL value; DIRECT_NEGATE factor; DIRECT_THIS: the object, borrowed */
	zend_string *name; /* variable, constant, property, class, function or method name */
	uint32_t slot;     /* DIRECT_VARIABLE: last slot found for the name */
};

/* Building and releasing a form. A statement that has no form gets `reason`
 * ("Kind: message", own reference). `message` gets what building it raised
 * first, as compiling it would (a deprecated syntax), or null. */
direct_node *build_statement_form(zend_string *text, zend_string **reason, zend_string **message);

/* The quiet evaluator: true when it gave the answer, false when the
 * complete evaluator must give it. It raises nothing and changes nothing. */
bool evaluate_quietly(direct_node *form, zend_execute_data *frame, zval *result);

/* The complete evaluator, in the frame's scope. A failure leaves an
 * exception, or a refusal in `*refusal` ("Error: ..."). */
struct evaluation {
	zend_execute_data *frame;
	zend_class_entry *scope; /* the frame's class scope */
	zend_string *refusal;    /* why the evaluation stopped, when no exception says it */
	uint32_t depth;
};
bool evaluate_node(direct_node *node, evaluation *ev, zval *result);
bool evaluate_truth(direct_node *node, evaluation *ev, bool *truth);

/* Refusals: "Error: " and the message. Returns false for the caller's
 * return. */
bool refuse(evaluation *ev, const char *format, ...) ZEND_ATTRIBUTE_FORMAT(printf, 2, 3);

/* Reads (safe_reads.cpp). Each gives an own value in `result`, or fails. */
bool read_variable(evaluation *ev, zend_string *name, int type, zval *result);
bool read_global_variable(evaluation *ev, zend_string *name, int type, zval *result);
bool read_constant(direct_node *node, zval *result);
bool read_element(evaluation *ev, zval *container, zval *key, int type, zval *result);
bool read_property(evaluation *ev, zval *container, zend_string *name, int type, zval *result);
bool test_element(evaluation *ev, zval *container, zval *key, bool empty, bool *outcome);
/* ArrayObject and ArrayIterator themselves, whose handlers run no method. */
bool reads_elements_itself(zend_object *object);
bool resolve_class(evaluation *ev, direct_node *node, const char *verb, bool missing_is_null, zend_class_entry **ce);
bool read_static_property(evaluation *ev, zend_class_entry *ce, zend_string *name, int type, zval *result);
bool read_class_constant(evaluation *ev, zend_class_entry *ce, zend_string *name, zval *result);

/* Operators and conversions (safe_operators.cpp). */
bool truth_of(evaluation *ev, zval *value, bool *truth);
bool string_of(evaluation *ev, zval *value, zend_string **text);
bool apply_binary_operator(evaluation *ev, uint8_t opcode, zval *left, zval *right, zval *result);
bool apply_cast(evaluation *ev, uint8_t type, zval *value, zval *result);
bool apply_bitwise_not(evaluation *ev, zval *value, zval *result);
bool add_array_element(evaluation *ev, HashTable *array, zval *key, zval *value);
/* The comparisons of the engine's fast paths, for two numbers or two
 * strings; false for other operands. */
bool compare_plainly(uint8_t opcode, const zval *left, const zval *right, bool *outcome);

#endif
