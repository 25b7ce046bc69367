/* The guards a whitelisted call passes right before it is made, on the
 * values it is about to receive. The validator vouches for what a statement
 * is written to do; these guard what its values could make a function do:
 *
 * - run application code: an object among the arguments (its __toString,
 *   Countable::count, comparison with a string, ...), looked for in nested
 *   arrays too, except for the few functions that only tell objects apart
 *   by type or identity; a string that names a class which is not loaded,
 *   for the functions that would hand it to the autoloader;
 * - end the request: arrays that contain themselves (through a reference),
 *   on which the engine's comparisons stop with "Nesting level too deep",
 *   and nesting deeper than the engine's recursion can take;
 * - run past the budget: an estimate of the time and memory of the call,
 *   from the sizes and values of its arguments, against what is left of the
 *   breakpoint's budget (set_evaluation_budget()).
 *
 * A function of the application allowed by the setting runs its own code by
 * design; what it is given is checked here as the validator checks it for
 * engine functions: no argument by reference, a callback only as null or
 * the name of a harmless function. */
#include "statement/statement.h"
#include "module_globals.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

/* How an engine function treats objects and nested arrays. */
enum guard_flag : uint8_t {
	LOOKS_AT_TYPE = 1 << 0,     /* tells objects apart by type or identity only: any argument may be anything */
	TOP_LEVEL_ONLY = 1 << 1,    /* never looks inside the arrays it is given (count, array_keys, ...) */
	RECURSIVE_IF_TOLD = 1 << 2, /* count(value, COUNT_RECURSIVE) goes all the way down */
};

/* Which argument names a class that the function looks up, and when the
 * lookup autoloads. */
enum class_lookup : uint8_t {
	LOOKS_UP_NOTHING,
	LOOKS_UP_FIRST,              /* get_class_methods, method_exists, ...: a string first argument */
	LOOKS_UP_UNLESS_TOLD_NOT,    /* class_exists(name, autoload = true), class_implements(value, autoload = true) */
	LOOKS_UP_IF_STRINGS_ALLOWED, /* is_a(value, class, allow_string = false) */
	LOOKS_UP_UNLESS_STRINGS_REFUSED, /* is_subclass_of(value, class, allow_string = true) */
	LOOKS_UP_CALLABLE,               /* is_callable: "A::b" and ["A", "b"] */
	LOOKS_UP_CLASS_CONSTANT,         /* constant("A::B"), defined("A::B") */
	LOOKS_UP_CLASS_VARIABLES,        /* get_class_vars: also evaluates the class's constant expressions */
	LOOKS_UP_PROPERTY,               /* property_exists: the object's own lookup of properties */
	LISTS_PROPERTIES,                /* get_object_vars: get hooks, a lazy object's initializer */
};

struct call_cost {
	double seconds;
	double bytes;
};

/* Strings (bytes) and array elements among the arguments. */
struct argument_sizes {
	double bytes;
	double elements;
};

/* What grows with an argument's value (a count, a width, a cost factor). */
typedef void (*cost_model)(uint32_t argc, zval *argv, const argument_sizes *sizes, call_cost *cost);

/* The time and memory of a call are taken to grow with the sizes of its
 * arguments by these factors (nanoseconds and bytes per byte and per
 * element), plus what the model adds. */
struct guard_rule {
	const char *name;
	uint8_t flags;
	uint8_t lookup;
	float ns_per_byte;
	float ns_per_element;
	float bytes_per_byte;
	float bytes_per_element;
	cost_model model;
};

/* How deep and how large the arguments of a call may be for the search of
 * objects and cycles to finish; larger ones fail. The engine's recursive
 * functions take a few hundred bytes of stack a level. */
static const uint32_t max_survey_depth = 256;
static const double max_survey_elements = 1000000.0;
/* The search itself, per element it visits. */
static const double survey_ns_per_element = 5.0;

static inline zval *argument(uint32_t argc, zval *argv, uint32_t index)
{
	if (index >= argc) {
		return nullptr;
	}
	zval *value = &argv[index];
	ZVAL_DEREF(value);
	return value;
}

/* A numeric argument as the engine would take it, or `fallback` when it is
 * none. */
static double number_of(zval *value, double fallback)
{
	if (value == nullptr) {
		return fallback;
	}
	switch (Z_TYPE_P(value)) {
		case IS_LONG:
			return static_cast<double>(Z_LVAL_P(value));
		case IS_DOUBLE:
			return zend_isnan(Z_DVAL_P(value)) ? fallback : Z_DVAL_P(value);
		case IS_TRUE:
			return 1.0;
		case IS_FALSE:
		case IS_NULL:
			return 0.0;
		case IS_STRING: {
			zend_long integer = 0;
			double real = 0.0;
			const zend_uchar type =
				is_numeric_string(Z_STRVAL_P(value), Z_STRLEN_P(value), &integer, &real, true);
			if (type == IS_LONG) {
				return static_cast<double>(integer);
			}
			if (type == IS_DOUBLE && !zend_isnan(real)) {
				return real;
			}
			return fallback;
		}
		default:
			return fallback;
	}
}

/* The length of an argument once it is a string (numbers have at most a
 * few dozen characters; a float up to some 330). */
static double length_of(zval *value)
{
	if (value == nullptr) {
		return 0.0;
	}
	switch (Z_TYPE_P(value)) {
		case IS_STRING:
			return static_cast<double>(Z_STRLEN_P(value));
		case IS_LONG:
			return 24.0;
		case IS_DOUBLE:
			return 400.0;
		default:
			return 8.0;
	}
}

static double count_of(zval *value)
{
	return value != nullptr && Z_TYPE_P(value) == IS_ARRAY
		? static_cast<double>(zend_hash_num_elements(Z_ARRVAL_P(value)))
		: 0.0;
}

static double magnitude(double value)
{
	return value < 0 ? -value : value;
}

/* Measured on a 15-core EPYC under load, and rounded up: filling memory
 * (str_repeat) takes about 1 ns a byte, creating an array element about
 * 20 ns and 17 bytes (packed) to 40 (hashed); levenshtein() 2.2 ns a cell
 * of its table, bcrypt 75 us per unit of 2^cost, SHA-crypt 0.5 us a round,
 * extended DES 0.18 us an iteration, htmlentities() 17 ns a byte, str_split()
 * 60 bytes and 63 ns per byte at length 1, implode() and serialize() of
 * floats some 350 ns an element. */
static const double fill_ns_per_byte = 2.0;
static const double element_ns = 60.0;
static const double element_bytes = 48.0;

static void add_filled(call_cost *cost, double bytes)
{
	cost->bytes += bytes;
	cost->seconds += bytes * fill_ns_per_byte * 1e-9;
}

static void add_elements(call_cost *cost, double elements)
{
	cost->bytes += elements * element_bytes;
	cost->seconds += elements * element_ns * 1e-9;
}

static void cost_str_repeat(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	add_filled(cost, length_of(argument(argc, argv, 0)) * magnitude(number_of(argument(argc, argv, 1), 0)));
}

/* str_pad(string, length): the result is the longer of the two. */
static void cost_str_pad(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	add_filled(cost, magnitude(number_of(argument(argc, argv, 1), 0)));
}

/* range(start, end, step): single characters give at most 256 elements. */
static void cost_range(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double start = number_of(argument(argc, argv, 0), 0);
	const double end = number_of(argument(argc, argv, 1), 255);
	double step = magnitude(number_of(argument(argc, argv, 2), 1));
	if (step == 0) {
		step = 1; /* a ValueError */
	}
	add_elements(cost, magnitude(end - start) / step + 256);
}

/* array_fill(start, count, value) */
static void cost_array_fill(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, magnitude(number_of(argument(argc, argv, 1), 0)));
}

/* array_pad(array, length, value) */
static void cost_array_pad(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, magnitude(number_of(argument(argc, argv, 1), 0)));
}

/* array_chunk(array, length): an array per chunk, at least 8 slots each. */
static void cost_array_chunk(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	double length = number_of(argument(argc, argv, 1), 1);
	if (length < 1) {
		length = 1;
	}
	const double chunks = count_of(argument(argc, argv, 0)) / length + 1;
	cost->bytes += chunks * 256;
	cost->seconds += chunks * 200e-9;
}

/* The widths and precisions of a printf-like format: each conversion may
 * take its width, a precision (at most 53 digits for floats, a cut for
 * strings) and a float's 330 digits; "*" takes the width from an argument,
 * counted here as the largest integer among them. */
static double format_growth(zend_string *format, uint32_t argc, zval *argv, uint32_t first_value)
{
	double largest_integer = 0;
	for (uint32_t i = first_value; i < argc; i++) {
		zval *value = argument(argc, argv, i);
		if (Z_TYPE_P(value) == IS_LONG) {
			largest_integer = MAX(largest_integer, magnitude(static_cast<double>(Z_LVAL_P(value))));
		}
	}
	const char *text = ZSTR_VAL(format);
	const size_t length = ZSTR_LEN(format);
	double growth = 0;
	for (size_t i = 0; i < length; i++) {
		if (text[i] != '%') {
			continue;
		}
		i++;
		if (i < length && text[i] == '%') {
			continue;
		}
		double width = 0;
		bool in_precision = false;
		double number = 0;
		for (; i < length; i++) {
			const char c = text[i];
			if (c >= '0' && c <= '9') {
				number = number * 10 + (c - '0');
			} else if (c == '*') {
				number = largest_integer;
			} else if (c == '$') {
				number = 0; /* an argument number */
			} else if (c == '\'') {
				i++; /* a padding character */
			} else if (c == '.') {
				width = MAX(width, number);
				number = 0;
				in_precision = true;
			} else if (c == '-' || c == '+' || c == ' ') {
				continue;
			} else {
				break;
			}
		}
		if (in_precision) {
			number = MIN(number, 512.0);
		}
		growth += MAX(width, number) + 512;
	}
	return growth;
}

/* sprintf(format, values...) */
static void cost_sprintf(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	zval *format = argument(argc, argv, 0);
	if (format != nullptr && Z_TYPE_P(format) == IS_STRING) {
		add_filled(cost, format_growth(Z_STR_P(format), argc, argv, 1) * 4);
	}
}

/* number_format(num, decimals): twice the digits, for the separators. */
static void cost_number_format(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double decimals = number_of(argument(argc, argv, 1), 0);
	add_filled(cost, 2 * (MAX(decimals, 0.0) + 400));
}

/* wordwrap(string, width, break, cut): a break at most at every space and
 * every width characters. */
static void cost_wordwrap(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	zval *text = argument(argc, argv, 0);
	const double length = length_of(text);
	double width = number_of(argument(argc, argv, 1), 75);
	if (width < 1) {
		width = 1;
	}
	zval *line_break = argument(argc, argv, 2);
	const double break_length = line_break != nullptr ? length_of(line_break) : 1;
	double spaces = length;
	if (text != nullptr && Z_TYPE_P(text) == IS_STRING) {
		spaces = 0;
		const char *p = Z_STRVAL_P(text), *end = p + Z_STRLEN_P(text);
		while ((p = static_cast<const char *>(std::memchr(p, ' ', end - p))) != nullptr) {
			spaces++;
			p++;
		}
	}
	add_filled(cost, length + (length / width + spaces + 1) * break_length);
}

/* chunk_split(string, length, end) */
static void cost_chunk_split(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double length = length_of(argument(argc, argv, 0));
	double chunk = number_of(argument(argc, argv, 1), 76);
	if (chunk < 1) {
		chunk = 1;
	}
	zval *end = argument(argc, argv, 2);
	add_filled(cost, length + (length / chunk + 1) * (end != nullptr ? length_of(end) : 2));
}

/* str_split(string, length): a string of its own per piece. */
static void cost_str_split(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double length = length_of(argument(argc, argv, 0));
	double piece = number_of(argument(argc, argv, 1), 1);
	if (piece < 1) {
		piece = 1;
	}
	const double pieces = length / piece + 1;
	cost->bytes += pieces * (piece + 64);
	cost->seconds += pieces * 100e-9 + length * 1e-9;
}

/* explode(separator, string): at most a piece per separator's length. */
static void cost_explode(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double separator = MAX(length_of(argument(argc, argv, 0)), 1.0);
	const double length = length_of(argument(argc, argv, 1));
	const double pieces = length / separator + 1;
	cost->bytes += length + pieces * 64;
	cost->seconds += pieces * 100e-9 + length * 2e-9;
}

/* implode(separator, array) and implode(array): numbers become text. */
static void cost_implode(uint32_t argc, zval *argv, const argument_sizes *sizes, call_cost *cost)
{
	zval *first = argument(argc, argv, 0);
	const double separator = first != nullptr && Z_TYPE_P(first) == IS_STRING ? Z_STRLEN_P(first) : 0;
	cost->bytes += sizes->elements * (separator + 400);
	cost->seconds += sizes->elements * (separator * 1e-9 + 500e-9);
}

/* levenshtein(a, b): a table of (|a|+1) x (|b|+1) cells, a row kept. */
static void cost_levenshtein(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double a = length_of(argument(argc, argv, 0)), b = length_of(argument(argc, argv, 1));
	cost->seconds += (a + 1) * (b + 1) * 5e-9;
	cost->bytes += (b + 1) * 16;
}

/* similar_text(a, b): the longest common part, then both sides again. */
static void cost_similar_text(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double a = length_of(argument(argc, argv, 0)), b = length_of(argument(argc, argv, 1));
	cost->seconds += (a + 1) * (b + 1) * 10e-9 * (1 + MIN(a, b) / 64);
}

/* A search of `needle` in `haystack`: the engine's substring search can
 * compare most of the needle at every position. */
static void cost_search(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double haystack = length_of(argument(argc, argv, 0)), needle = length_of(argument(argc, argv, 1));
	cost->seconds += haystack * (needle + 1) * 1e-9;
}

/* strtr(string, from, to) and strtr(string, pairs): each position tries the
 * lengths of the keys; a replacement may be longer than what it replaces. */
static void cost_strtr(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double length = length_of(argument(argc, argv, 0));
	zval *pairs = argument(argc, argv, 1);
	if (argc != 2 || pairs == nullptr || Z_TYPE_P(pairs) != IS_ARRAY) {
		add_filled(cost, length);
		return;
	}
	double longest_key = 1, longest_value = 1;
	zend_string *key;
	zval *value;
	ZEND_HASH_FOREACH_STR_KEY_VAL(Z_ARRVAL_P(pairs), key, value) {
		longest_key = MAX(longest_key, key != nullptr ? static_cast<double>(ZSTR_LEN(key)) : 20.0);
		longest_value = MAX(longest_value, length_of(value));
	} ZEND_HASH_FOREACH_END();
	cost->seconds += length * longest_key * 5e-9;
	add_filled(cost, length * longest_value);
}

/* substr_replace(strings, replacements, ...): each string may get the
 * whole replacement. */
static void cost_substr_replace(uint32_t argc, zval *argv, const argument_sizes *sizes, call_cost *cost)
{
	const double strings = MAX(count_of(argument(argc, argv, 0)), 1.0);
	add_filled(cost, sizes->bytes * strings);
}

/* A salt's cost: bcrypt's log2 rounds, SHA-crypt's rounds (5000 unless
 * given), extended DES's 24-bit iteration count, MD5-crypt's 1000 rounds;
 * the SHA and MD5 rounds hash the password each time. */
static double crypt_seconds(zend_string *salt, double password_length)
{
	const char *s = ZSTR_VAL(salt);
	const size_t length = ZSTR_LEN(salt);
	if (length >= 7 && s[0] == '$' && s[1] == '2' && s[3] == '$') {
		const double log_rounds = (s[4] - '0') * 10 + (s[5] - '0');
		return 150e-6 * std::pow(2.0, MAX(log_rounds, 4.0));
	}
	if (length >= 3 && s[0] == '$' && (s[1] == '5' || s[1] == '6') && s[2] == '$') {
		double rounds = 5000;
		if (length > 10 && std::strncmp(s + 3, "rounds=", 7) == 0) {
			rounds = MAX(std::strtod(s + 10, nullptr), 1000.0);
		}
		return rounds * (1e-6 + password_length * 6e-9);
	}
	if (length >= 9 && s[0] == '_') {
		static const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
		double count = 0;
		for (int i = 4; i >= 1; i--) {
			const char *at = std::strchr(alphabet, s[i]);
			count = count * 64 + (at != nullptr && s[i] != '\0' ? at - alphabet : 63);
		}
		return count * 0.5e-6;
	}
	if (length >= 3 && s[0] == '$' && s[1] == '1' && s[2] == '$') {
		return 1000 * (1e-6 + password_length * 3e-9);
	}
	return 100e-6;
}

/* crypt(password, salt) */
static void cost_crypt(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	zval *salt = argument(argc, argv, 1);
	cost->seconds += salt != nullptr && Z_TYPE_P(salt) == IS_STRING
		? crypt_seconds(Z_STR_P(salt), length_of(argument(argc, argv, 0)))
		: 100e-6;
}

/* password_verify(password, hash) */
static void cost_password_verify(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	zval *hash = argument(argc, argv, 1);
	cost->seconds += hash != nullptr && Z_TYPE_P(hash) == IS_STRING
		? crypt_seconds(Z_STR_P(hash), length_of(argument(argc, argv, 0)))
		: 100e-6;
}

/* password_hash(password, algorithm, options): bcrypt's cost (10 by
 * default); Argon2's memory_cost (KiB) and time_cost. */
static void cost_password_hash(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	zval *options = argument(argc, argv, 2);
	HashTable *table = options != nullptr && Z_TYPE_P(options) == IS_ARRAY ? Z_ARRVAL_P(options) : nullptr;
	zval *algorithm = argument(argc, argv, 1);
	const bool argon = algorithm != nullptr && Z_TYPE_P(algorithm) == IS_STRING
		&& std::strncmp(Z_STRVAL_P(algorithm), "argon", 5) == 0;
	if (argon) {
		const double memory_kib =
			number_of(table ? zend_hash_str_find_deref(table, ZEND_STRL("memory_cost")) : nullptr, 65536);
		const double passes =
			number_of(table ? zend_hash_str_find_deref(table, ZEND_STRL("time_cost")) : nullptr, 4);
		cost->seconds += magnitude(memory_kib) * 1024 * magnitude(passes) * 2e-9;
		cost->bytes += magnitude(memory_kib) * 1024;
		return;
	}
	const double log_rounds = number_of(table ? zend_hash_str_find_deref(table, ZEND_STRL("cost")) : nullptr, 10);
	cost->seconds += 150e-6 * std::pow(2.0, MIN(MAX(log_rounds, 4.0), 31.0));
}

/* hash_pbkdf2(algorithm, password, salt, iterations, length) */
static void cost_hash_pbkdf2(uint32_t argc, zval *argv, const argument_sizes *, call_cost *cost)
{
	const double iterations = magnitude(number_of(argument(argc, argv, 3), 0));
	const double password = length_of(argument(argc, argv, 1)), salt = length_of(argument(argc, argv, 2));
	double length = magnitude(number_of(argument(argc, argv, 4), 0));
	const double blocks = length / 16 + 1;
	cost->seconds += iterations * blocks * (2e-6 + (password + salt) * 5e-9);
	add_filled(cost, length);
}

/* Sorting and matching: n log n comparisons. */
static void cost_sorting(uint32_t, zval *, const argument_sizes *sizes, call_cost *cost)
{
	cost->seconds += sizes->elements * (1 + std::log2(sizes->elements + 1)) * 100e-9;
}

/* Functions that call a harmless callback per element, or per comparison:
 * each call may cost what the most expensive harmless function costs. */
static void cost_callback(uint32_t, zval *, const argument_sizes *sizes, call_cost *cost)
{
	const double calls = sizes->elements * (1 + std::log2(sizes->elements + 1));
	cost->seconds += calls * 1e-6 + sizes->bytes * (1 + std::log2(sizes->elements + 1)) * 40e-9;
	cost->bytes += sizes->elements * 64 + sizes->bytes * 10;
}

static double table_size(HashTable *table)
{
	return table != nullptr ? static_cast<double>(zend_hash_num_elements(table)) : 0.0;
}

/* The variables of the breakpoint's scope. */
static void cost_defined_vars(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	zend_execute_data *frame = breakpoint_scope_frame();
	double variables = 0;
	if (frame != nullptr) {
		variables = (ZEND_CALL_INFO(frame) & ZEND_CALL_HAS_SYMBOL_TABLE) && frame->symbol_table != nullptr
			? table_size(frame->symbol_table)
			: frame->func->op_array.last_var;
	}
	add_elements(cost, variables);
}

static void cost_defined_constants(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, 2 * table_size(EG(zend_constants)));
}

static void cost_defined_functions(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, table_size(EG(function_table)));
}

static void cost_declared_classes(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, table_size(EG(class_table)));
}

/* An array of details per setting. */
static void cost_ini_get_all(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, 8 * table_size(EG(ini_directives)));
}

static void cost_included_files(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, table_size(&EG(included_files)));
}

static void cost_resources(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, table_size(&EG(regular_list)));
}

/* The table of entities holds some 1500 names. */
static void cost_translation_table(uint32_t, zval *, const argument_sizes *, call_cost *cost)
{
	add_elements(cost, 2048);
}

/* The functions the guards know. Factors: nanoseconds per byte and per
 * element of the arguments, and bytes of the result per byte and per
 * element; they round the measurements above up. Any other engine function
 * (one the setting allows) gets the cautious default below. */
#define TYPE_ONLY(name)                                                                                                \
	{                                                                                                              \
		name, LOOKS_AT_TYPE, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr                                             \
	}
/* clang-format off */
static const guard_rule guard_rules[] = {
	/* type and identity */
	TYPE_ONLY("gettype"), TYPE_ONLY("get_debug_type"), TYPE_ONLY("is_array"), TYPE_ONLY("is_bool"),
	TYPE_ONLY("is_double"), TYPE_ONLY("is_float"), TYPE_ONLY("is_int"), TYPE_ONLY("is_integer"),
	TYPE_ONLY("is_iterable"), TYPE_ONLY("is_long"), TYPE_ONLY("is_null"), TYPE_ONLY("is_numeric"),
	TYPE_ONLY("is_object"), TYPE_ONLY("is_resource"), TYPE_ONLY("is_scalar"), TYPE_ONLY("is_string"),
	TYPE_ONLY("is_countable"), TYPE_ONLY("get_class"), TYPE_ONLY("spl_object_id"), TYPE_ONLY("spl_object_hash"),
	TYPE_ONLY("get_resource_type"), TYPE_ONLY("get_resource_id"),
	{"get_parent_class", LOOKS_AT_TYPE, LOOKS_UP_FIRST, 0, 0, 0, 0, nullptr},
	{"get_class_methods", LOOKS_AT_TYPE, LOOKS_UP_FIRST, 0, 0, 0, 0, cost_defined_functions},
	{"method_exists", LOOKS_AT_TYPE, LOOKS_UP_FIRST, 0, 0, 0, 0, nullptr},
	{"property_exists", LOOKS_AT_TYPE, LOOKS_UP_PROPERTY, 0, 0, 0, 0, nullptr},
	{"get_object_vars", LOOKS_AT_TYPE, LISTS_PROPERTIES, 0, 0, 0, 0, nullptr},
	{"is_a", LOOKS_AT_TYPE, LOOKS_UP_IF_STRINGS_ALLOWED, 0, 0, 0, 0, nullptr},
	{"is_subclass_of", LOOKS_AT_TYPE, LOOKS_UP_UNLESS_STRINGS_REFUSED, 0, 0, 0, 0, nullptr},
	{"is_callable", LOOKS_AT_TYPE, LOOKS_UP_CALLABLE, 0, 0, 0, 0, nullptr},
	/* class names */
	{"class_exists", 0, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"interface_exists", 0, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"trait_exists", 0, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"enum_exists", 0, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"class_implements", LOOKS_AT_TYPE, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"class_parents", LOOKS_AT_TYPE, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"class_uses", LOOKS_AT_TYPE, LOOKS_UP_UNLESS_TOLD_NOT, 0, 0, 0, 0, nullptr},
	{"get_class_vars", 0, LOOKS_UP_CLASS_VARIABLES, 0, 0, 0, 0, cost_defined_functions},
	{"constant", 0, LOOKS_UP_CLASS_CONSTANT, 1, 0, 0, 0, nullptr},
	{"defined", 0, LOOKS_UP_CLASS_CONSTANT, 1, 0, 0, 0, nullptr},
	/* arrays that are only counted, keyed or copied */
	{"count", TOP_LEVEL_ONLY | RECURSIVE_IF_TOLD, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"sizeof", TOP_LEVEL_ONLY | RECURSIVE_IF_TOLD, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"current", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"pos", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"key", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"array_key_exists", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"key_exists", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"array_key_first", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"array_key_last", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"array_values", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, nullptr},
	{"array_reverse", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, nullptr},
	{"array_slice", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, nullptr},
	{"array_merge", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, nullptr},
	{"array_replace", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, nullptr},
	{"array_chunk", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, cost_array_chunk},
	{"array_pad", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, cost_array_pad},
	{"array_fill", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_array_fill},
	{"range", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_range},
	{"array_diff_key", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, cost_sorting},
	{"array_intersect_key", TOP_LEVEL_ONLY, LOOKS_UP_NOTHING, 0, 60, 0, 48, cost_sorting},
	/* arrays whose values are compared, converted or made keys */
	{"array_keys", 0, LOOKS_UP_NOTHING, 1, 60, 0, 48, nullptr},
	{"in_array", 0, LOOKS_UP_NOTHING, 1, 30, 0, 0, nullptr},
	{"array_search", 0, LOOKS_UP_NOTHING, 1, 30, 0, 0, nullptr},
	{"array_sum", 0, LOOKS_UP_NOTHING, 0, 30, 0, 0, nullptr},
	{"array_product", 0, LOOKS_UP_NOTHING, 0, 30, 0, 0, nullptr},
	{"array_flip", 0, LOOKS_UP_NOTHING, 1, 200, 0, 48, nullptr},
	{"array_combine", 0, LOOKS_UP_NOTHING, 1, 200, 0, 48, nullptr},
	{"array_fill_keys", 0, LOOKS_UP_NOTHING, 1, 200, 0, 48, nullptr},
	{"array_count_values", 0, LOOKS_UP_NOTHING, 1, 200, 0, 48, nullptr},
	{"array_change_key_case", 0, LOOKS_UP_NOTHING, 2, 200, 1, 48, nullptr},
	{"array_column", 0, LOOKS_UP_NOTHING, 1, 200, 0, 48, nullptr},
	{"array_merge_recursive", 0, LOOKS_UP_NOTHING, 1, 200, 1, 64, nullptr},
	{"array_replace_recursive", 0, LOOKS_UP_NOTHING, 1, 200, 1, 64, nullptr},
	{"array_unique", 0, LOOKS_UP_NOTHING, 2, 60, 1, 48, cost_sorting},
	{"array_diff", 0, LOOKS_UP_NOTHING, 2, 60, 0, 48, cost_sorting},
	{"array_diff_assoc", 0, LOOKS_UP_NOTHING, 2, 60, 0, 48, cost_sorting},
	{"array_intersect", 0, LOOKS_UP_NOTHING, 2, 60, 0, 48, cost_sorting},
	{"array_intersect_assoc", 0, LOOKS_UP_NOTHING, 2, 60, 0, 48, cost_sorting},
	{"array_map", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_filter", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_diff_uassoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_diff_ukey", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_intersect_uassoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_intersect_ukey", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_udiff", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_udiff_assoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_udiff_uassoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_uintersect", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_uintersect_assoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"array_uintersect_uassoc", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_callback},
	{"compact", 0, LOOKS_UP_NOTHING, 1, 100, 0, 48, cost_defined_vars},
	{"max", 0, LOOKS_UP_NOTHING, 1, 30, 0, 0, nullptr},
	{"min", 0, LOOKS_UP_NOTHING, 1, 30, 0, 0, nullptr},
	/* what the engine holds */
	{"get_defined_vars", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_defined_vars},
	{"get_defined_constants", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_defined_constants},
	{"get_defined_functions", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_defined_functions},
	{"get_declared_classes", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_declared_classes},
	{"get_declared_interfaces", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_declared_classes},
	{"get_declared_traits", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_declared_classes},
	{"get_extension_funcs", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_defined_functions},
	{"get_loaded_extensions", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_declared_classes},
	{"get_included_files", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_included_files},
	{"get_required_files", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_included_files},
	{"get_resources", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_resources},
	{"ini_get_all", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_ini_get_all},
	{"get_html_translation_table", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_translation_table},
	{"func_get_args", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_defined_vars},
	{"localeconv", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"getenv", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_declared_classes},
	{"getrusage", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	/* strings and numbers with small results, in constant time */
	{"strlen", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"ord", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"chr", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"intval", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"floatval", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"doubleval", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"boolval", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"strval", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"func_num_args", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"func_get_arg", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"function_exists", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"extension_loaded", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"get_cfg_var", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"ini_get", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"get_called_class", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"gc_enabled", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"get_include_path", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"getmypid", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"memory_get_usage", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"memory_get_peak_usage", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"php_ini_loaded_file", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"php_ini_scanned_files", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"php_sapi_name", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"php_uname", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"phpversion", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"zend_version", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"zend_thread_id", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	{"nl_langinfo", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, nullptr},
	/* strings read once, with results no larger than the arguments */
	{"crc32", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, nullptr},
	{"md5", 0, LOOKS_UP_NOTHING, 5, 0, 0, 0, nullptr},
	{"sha1", 0, LOOKS_UP_NOTHING, 5, 0, 0, 0, nullptr},
	{"soundex", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, nullptr},
	{"version_compare", 0, LOOKS_UP_NOTHING, 5, 0, 1, 0, nullptr},
	{"strcmp", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, nullptr},
	{"strcasecmp", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, nullptr},
	{"strncmp", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, nullptr},
	{"strncasecmp", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, nullptr},
	{"strnatcmp", 0, LOOKS_UP_NOTHING, 5, 0, 0, 0, nullptr},
	{"strnatcasecmp", 0, LOOKS_UP_NOTHING, 5, 0, 0, 0, nullptr},
	{"strcoll", 0, LOOKS_UP_NOTHING, 10, 0, 0, 0, nullptr},
	{"substr_compare", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, nullptr},
	{"strpos", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"stripos", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, cost_search},
	{"strrpos", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"strripos", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, cost_search},
	{"strstr", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, cost_search},
	{"strchr", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, cost_search},
	{"stristr", 0, LOOKS_UP_NOTHING, 3, 0, 3, 0, cost_search},
	{"strrchr", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, nullptr},
	{"strpbrk", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, cost_search},
	{"strspn", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"strcspn", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"substr_count", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"str_contains", 0, LOOKS_UP_NOTHING, 2, 0, 0, 0, cost_search},
	{"str_starts_with", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"str_ends_with", 0, LOOKS_UP_NOTHING, 1, 0, 0, 0, nullptr},
	{"substr", 0, LOOKS_UP_NOTHING, 1, 0, 1, 0, nullptr},
	{"trim", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"ltrim", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"rtrim", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"chop", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"strtolower", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, nullptr},
	{"strtoupper", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, nullptr},
	{"lcfirst", 0, LOOKS_UP_NOTHING, 1, 0, 1, 0, nullptr},
	{"ucfirst", 0, LOOKS_UP_NOTHING, 1, 0, 1, 0, nullptr},
	{"ucwords", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"strrev", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, nullptr},
	{"str_rot13", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, nullptr},
	{"hebrev", 0, LOOKS_UP_NOTHING, 10, 0, 2, 0, nullptr},
	{"strip_tags", 0, LOOKS_UP_NOTHING, 20, 0, 1, 0, nullptr},
	{"stripslashes", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"stripcslashes", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"hex2bin", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"convert_uudecode", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"quoted_printable_decode", 0, LOOKS_UP_NOTHING, 3, 0, 1, 0, nullptr},
	{"html_entity_decode", 0, LOOKS_UP_NOTHING, 40, 0, 1, 0, nullptr},
	{"htmlspecialchars_decode", 0, LOOKS_UP_NOTHING, 20, 0, 1, 0, nullptr},
	{"serialize", 0, LOOKS_UP_NOTHING, 5, 500, 2, 64, nullptr},
	{"unserialize", 0, LOOKS_UP_NOTHING, 40, 0, 24, 0, nullptr},
	/* strings that may grow: escapes and entities */
	{"addslashes", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, nullptr},
	{"addcslashes", 0, LOOKS_UP_NOTHING, 5, 0, 4, 0, nullptr},
	{"quotemeta", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, nullptr},
	{"bin2hex", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, nullptr},
	{"convert_uuencode", 0, LOOKS_UP_NOTHING, 3, 0, 2, 0, nullptr},
	{"quoted_printable_encode", 0, LOOKS_UP_NOTHING, 5, 0, 4, 0, nullptr},
	{"nl2br", 0, LOOKS_UP_NOTHING, 5, 0, 7, 0, nullptr},
	{"htmlspecialchars", 0, LOOKS_UP_NOTHING, 20, 0, 6, 0, nullptr},
	{"htmlentities", 0, LOOKS_UP_NOTHING, 40, 0, 10, 0, nullptr},
	{"metaphone", 0, LOOKS_UP_NOTHING, 15, 0, 2, 0, nullptr},
	{"count_chars", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, cost_translation_table},
	{"str_word_count", 0, LOOKS_UP_NOTHING, 80, 0, 64, 0, nullptr},
	{"str_getcsv", 0, LOOKS_UP_NOTHING, 80, 0, 64, 0, nullptr},
	/* what grows with an argument's value */
	{"str_repeat", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_str_repeat},
	{"str_pad", 0, LOOKS_UP_NOTHING, 1, 0, 1, 0, cost_str_pad},
	{"wordwrap", 0, LOOKS_UP_NOTHING, 10, 0, 0, 0, cost_wordwrap},
	{"chunk_split", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, cost_chunk_split},
	{"str_split", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_str_split},
	{"explode", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_explode},
	{"implode", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, cost_implode},
	{"join", 0, LOOKS_UP_NOTHING, 2, 0, 1, 0, cost_implode},
	{"strtr", 0, LOOKS_UP_NOTHING, 3, 0, 0, 0, cost_strtr},
	{"substr_replace", 0, LOOKS_UP_NOTHING, 3, 0, 1, 48, cost_substr_replace},
	{"sprintf", 0, LOOKS_UP_NOTHING, 10, 0, 1, 0, cost_sprintf},
	{"number_format", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_number_format},
	{"levenshtein", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_levenshtein},
	{"similar_text", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_similar_text},
	{"crypt", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_crypt},
	{"password_hash", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_password_hash},
	{"password_verify", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_password_verify},
	{"hash_pbkdf2", 0, LOOKS_UP_NOTHING, 0, 0, 0, 0, cost_hash_pbkdf2},
	/* text of whole structures, when the setting allows them */
	{"json_encode", 0, LOOKS_UP_NOTHING, 20, 200, 6, 64, nullptr},
	{"print_r", 0, LOOKS_UP_NOTHING, 20, 500, 2, 128, nullptr},
	{"var_export", 0, LOOKS_UP_NOTHING, 20, 500, 4, 128, nullptr},
};
/* clang-format on */
#undef TYPE_ONLY

/* Engine functions the table does not know. */
static const guard_rule default_rule = {"", 0, LOOKS_UP_NOTHING, 20, 500, 2, 64, nullptr};

/* By lower-case name, for the life of the process. */
static HashTable rules_by_name;

void guard_rules_module_init()
{
	zend_hash_init(&rules_by_name, 256, nullptr, nullptr, 1);
	for (const guard_rule &rule : guard_rules) {
		zend_hash_str_add_ptr(&rules_by_name, rule.name, std::strlen(rule.name),
		                      const_cast<guard_rule *>(&rule));
	}
}

void guard_rules_module_shutdown()
{
	zend_hash_destroy(&rules_by_name);
}

static const guard_rule *rule_of(zend_string *name)
{
	void *rule = zend_hash_find_ptr(&rules_by_name, name);
	if (rule == nullptr) {
		rule = zend_hash_find_ptr_lc(&rules_by_name, name);
	}
	return rule != nullptr ? static_cast<const guard_rule *>(rule) : nullptr;
}

/* Whether an engine function may be named as a callback: one the guards
 * know, whose cost the sizes of its arguments bound with a small factor and
 * that looks up no class. The engine calls a callback without these guards,
 * so nothing that only a guard could stop may be one. */
bool is_guarded_only_by_size(zend_string *name)
{
	const guard_rule *rule = rule_of(name);
	return rule != nullptr && rule->model == nullptr && rule->lookup == LOOKS_UP_NOTHING
		&& rule->bytes_per_byte <= 10 && rule->bytes_per_element <= 64;
}

/* The budget of the firing under way: when it must end (wall-clock
 * seconds, as current_time()) and how far request memory may grow
 * (zend_memory_usage()). The trigger gate sets both before it evaluates
 * anything; outside a firing there is no budget. */
void set_evaluation_budget(double deadline, size_t memory_ceiling)
{
	MLDG_STATEMENT(evaluation_deadline) = deadline;
	MLDG_STATEMENT(evaluation_memory_ceiling) = memory_ceiling;
	MLDG_STATEMENT(unclocked_seconds) = 0.0;
}

void guards_request_init()
{
	set_evaluation_budget(0.0, 0);
}

static zend_result refuse(zend_string **reason, const char *format, ...) ZEND_ATTRIBUTE_FORMAT(printf, 2, 3);

static zend_result refuse(zend_string **reason, const char *format, ...)
{
	va_list arguments;
	va_start(arguments, format);
	*reason = zend_vstrpprintf(0, format, arguments);
	va_end(arguments);
	return FAILURE;
}

enum survey_outcome { SURVEY_CLEAN, SURVEY_OBJECT, SURVEY_CYCLE, SURVEY_TOO_LARGE };

struct survey_state {
	argument_sizes sizes;
	double visited; /* elements of the arrays looked into */
	HashTable *path[max_survey_depth];
};

/* Sizes, and the first object or cycle, of a value and what it holds. A
 * cycle of arrays always passes through a reference back to an array on
 * the path to it. Nothing is written to the values. */
static survey_outcome survey_value(zval *value, survey_state *state, uint32_t depth, bool top_level_only)
{
	if (Z_TYPE_P(value) == IS_INDIRECT) {
		value = Z_INDIRECT_P(value);
	}
	ZVAL_DEREF(value);
	switch (Z_TYPE_P(value)) {
		case IS_STRING:
			state->sizes.bytes += static_cast<double>(Z_STRLEN_P(value));
			return SURVEY_CLEAN;
		case IS_OBJECT:
			return SURVEY_OBJECT;
		case IS_ARRAY:
			break;
		default:
			return SURVEY_CLEAN;
	}
	HashTable *array = Z_ARRVAL_P(value);
	const double count = static_cast<double>(zend_hash_num_elements(array));
	state->sizes.elements += count;
	if (top_level_only || count == 0) {
		return SURVEY_CLEAN;
	}
	if (depth >= max_survey_depth) {
		return SURVEY_TOO_LARGE;
	}
	for (uint32_t i = 0; i < depth; i++) {
		if (state->path[i] == array) {
			return SURVEY_CYCLE;
		}
	}
	state->visited += count;
	if (state->visited > max_survey_elements) {
		return SURVEY_TOO_LARGE;
	}
	state->path[depth] = array;
	zval *element;
	ZEND_HASH_FOREACH_VAL(array, element) {
		const survey_outcome outcome = survey_value(element, state, depth + 1, false);
		if (outcome != SURVEY_CLEAN) {
			return outcome;
		}
	} ZEND_HASH_FOREACH_END();
	return SURVEY_CLEAN;
}

static zend_result survey_arguments(zend_function *function, const guard_rule *rule, uint32_t argc, zval *argv,
                                    argument_sizes *sizes, zend_string **reason)
{
	survey_state state; /* plain data: its path needs no initialising */
	state.sizes = {0, 0};
	state.visited = 0;
	survey_outcome outcome = SURVEY_CLEAN;
	bool top_level_only = (rule->flags & TOP_LEVEL_ONLY) != 0;
	if ((rule->flags & RECURSIVE_IF_TOLD) && argc >= 2) {
		top_level_only = !zend_is_true(argument(argc, argv, 1));
	}
	for (uint32_t i = 0; i < argc && outcome == SURVEY_CLEAN; i++) {
		outcome = survey_value(&argv[i], &state, 0, top_level_only);
	}
	*sizes = state.sizes;
	const char *name = ZSTR_VAL(function->common.function_name);
	switch (outcome) {
		case SURVEY_OBJECT:
			if (rule->flags & LOOKS_AT_TYPE) {
				break;
			}
			return refuse(reason, "Error: %s() is not given objects, whose methods the call could run",
			              name);
		case SURVEY_CYCLE:
			return refuse(reason, "Error: %s() is not given arrays that contain themselves", name);
		case SURVEY_TOO_LARGE:
			return refuse(reason,
			              "Error: the arguments of %s() are nested too deeply or too large to look through",
			              name);
		case SURVEY_CLEAN:
			break;
	}
	return SUCCESS;
}

/* The engine hands a name to the autoloader when no class of that name is
 * loaded and the name is a valid one. */
static bool would_autoload(zend_string *name)
{
	if (ZSTR_LEN(name) == 0 || zend_lookup_class_ex(name, nullptr, ZEND_FETCH_CLASS_NO_AUTOLOAD) != nullptr) {
		return false;
	}
	return zend_is_valid_class_name(name);
}

static bool would_autoload_value(zval *value)
{
	return value != nullptr && Z_TYPE_P(value) == IS_STRING && would_autoload(Z_STR_P(value));
}

static bool is_scope_keyword(const char *name, size_t length)
{
	return zend_binary_strcasecmp(name, length, "self", 4) == 0
		|| zend_binary_strcasecmp(name, length, "parent", 6) == 0
		|| zend_binary_strcasecmp(name, length, "static", 6) == 0;
}

/* The class part of "A::b", when it is a class the call would autoload. */
static bool would_autoload_class_part(zend_string *text, bool keywords_resolve)
{
	const char *separator =
		static_cast<const char *>(zend_memnstr(ZSTR_VAL(text), "::", 2, ZSTR_VAL(text) + ZSTR_LEN(text)));
	if (separator == nullptr) {
		return false;
	}
	const size_t length = separator - ZSTR_VAL(text);
	if (keywords_resolve && is_scope_keyword(ZSTR_VAL(text), length)) {
		return false;
	}
	zend_string *class_name = zend_string_init(ZSTR_VAL(text), length, 0);
	const bool autoloads = would_autoload(class_name);
	zend_string_release(class_name);
	return autoloads;
}

/* is_callable(): a string "A::b" or an array ["A", "b"], unless only the
 * syntax is checked. */
static bool callable_would_autoload(uint32_t argc, zval *argv)
{
	zval *syntax_only = argument(argc, argv, 1);
	if (syntax_only != nullptr && zend_is_true(syntax_only)) {
		return false;
	}
	zval *value = argument(argc, argv, 0);
	if (Z_TYPE_P(value) == IS_STRING) {
		return would_autoload_class_part(Z_STR_P(value), true);
	}
	if (Z_TYPE_P(value) != IS_ARRAY || zend_hash_num_elements(Z_ARRVAL_P(value)) != 2) {
		return false;
	}
	zval *class_value = zend_hash_index_find_deref(Z_ARRVAL_P(value), 0);
	if (class_value == nullptr || Z_TYPE_P(class_value) != IS_STRING
	    || is_scope_keyword(Z_STRVAL_P(class_value), Z_STRLEN_P(class_value))) {
		return false;
	}
	return would_autoload(Z_STR_P(class_value));
}

/* get_class_vars() evaluates the constant expressions of a class (and its
 * parents) that no code has used yet: an autoload, or a constant that the
 * application has not defined yet, and the class's state changes. */
static bool has_unevaluated_constants(zend_class_entry *scope)
{
	for (zend_class_entry *ce = scope; ce != nullptr; ce = ce->parent) {
		uint32_t flags = ce->ce_flags;
		if (!(flags & ZEND_ACC_CONSTANTS_UPDATED) && ZEND_MAP_PTR(ce->mutable_data) != nullptr) {
			zend_class_mutable_data *mutable_data =
				static_cast<zend_class_mutable_data *>(ZEND_MAP_PTR_GET_IMM(ce->mutable_data));
			if (mutable_data != nullptr) {
				flags = mutable_data->ce_flags;
			}
		}
		if (!(flags & ZEND_ACC_CONSTANTS_UPDATED)
		    && (flags
		        & (ZEND_ACC_HAS_AST_CONSTANTS | ZEND_ACC_HAS_AST_PROPERTIES | ZEND_ACC_HAS_AST_STATICS))) {
			return true;
		}
	}
	return false;
}

/* property_exists() answers from the class alone for a property that the
 * class declares (a parent's private one excepted). */
static bool declares_visible_property(zend_class_entry *ce, zval *name)
{
	if (name == nullptr || Z_TYPE_P(name) != IS_STRING) {
		return false;
	}
	const zend_property_info *info =
		static_cast<zend_property_info *>(zend_hash_find_ptr(&ce->properties_info, Z_STR_P(name)));
	return info != nullptr && (!(info->flags & ZEND_ACC_PRIVATE) || info->ce == ce);
}

static zend_result check_class_lookups(const char *name, const guard_rule *rule, uint32_t argc, zval *argv,
                                       zend_string **reason)
{
	bool autoloads = false;
	zval *first = argument(argc, argv, 0);
	switch (rule->lookup) {
		case LOOKS_UP_NOTHING:
			return SUCCESS;
		case LOOKS_UP_FIRST:
			autoloads = would_autoload_value(first);
			break;
		case LOOKS_UP_UNLESS_TOLD_NOT: {
			zval *autoload = argument(argc, argv, 1);
			autoloads = (autoload == nullptr || zend_is_true(autoload)) && would_autoload_value(first);
			break;
		}
		case LOOKS_UP_IF_STRINGS_ALLOWED: {
			zval *allowed = argument(argc, argv, 2);
			autoloads = allowed != nullptr && zend_is_true(allowed) && would_autoload_value(first);
			break;
		}
		case LOOKS_UP_UNLESS_STRINGS_REFUSED: {
			zval *allowed = argument(argc, argv, 2);
			autoloads = (allowed == nullptr || zend_is_true(allowed)) && would_autoload_value(first);
			break;
		}
		case LOOKS_UP_CALLABLE:
			autoloads = first != nullptr && callable_would_autoload(argc, argv);
			break;
		case LOOKS_UP_CLASS_CONSTANT:
			autoloads = first != nullptr && Z_TYPE_P(first) == IS_STRING
				&& would_autoload_class_part(Z_STR_P(first), false);
			break;
		case LOOKS_UP_PROPERTY:
			if (first != nullptr && Z_TYPE_P(first) == IS_OBJECT
			    && Z_OBJ_HT_P(first)->has_property != zend_std_has_property) {
				return refuse(
					reason,
					"Error: %s() would ask an object of class %s, which looks up its own properties",
					name, ZSTR_VAL(Z_OBJCE_P(first)->name));
			}
			if (first != nullptr && Z_TYPE_P(first) == IS_OBJECT
			    && is_uninitialized_lazy_object(Z_OBJ_P(first))
			    && !declares_visible_property(Z_OBJCE_P(first), argument(argc, argv, 1))) {
				/* a property it does not declare would be looked up once initialized */
				return refuse(reason, "Error: %s() would initialize the lazy object of class %s", name,
				              ZSTR_VAL(Z_OBJCE_P(first)->name));
			}
			autoloads = would_autoload_value(first);
			break;
		case LISTS_PROPERTIES:
			if (first != nullptr && Z_TYPE_P(first) == IS_OBJECT) {
				const char *why = nullptr;
				zend_object *listed = object_with_properties(Z_OBJ_P(first), &why);
				if (listed == nullptr) {
					return refuse(reason, "Error: %s() of an object of class %s %s", name,
					              ZSTR_VAL(Z_OBJCE_P(first)->name), why);
				}
				if (class_has_get_hooks(listed->ce)) {
					return refuse(reason,
					              "Error: %s() of an object of class %s would run its get hooks",
					              name, ZSTR_VAL(listed->ce->name));
				}
			}
			return SUCCESS;
		case LOOKS_UP_CLASS_VARIABLES: {
			autoloads = would_autoload_value(first);
			if (!autoloads && first != nullptr && Z_TYPE_P(first) == IS_STRING) {
				zend_class_entry *scope =
					zend_lookup_class_ex(Z_STR_P(first), nullptr, ZEND_FETCH_CLASS_NO_AUTOLOAD);
				if (scope != nullptr && has_unevaluated_constants(scope)) {
					return refuse(reason,
					              "Error: %s() would evaluate the constant expressions of class %s",
					              name, ZSTR_VAL(scope->name));
				}
			}
			break;
		}
	}
	if (autoloads) {
		return refuse(reason, "Error: %s() would autoload a class that is not loaded", name);
	}
	return SUCCESS;
}

/* Whether the call fits what is left of the budget. The clock is read for
 * calls of a microsecond or more (and once the smaller ones add up to
 * that); memory is always looked at. */
static zend_result check_budget(const char *name, const call_cost *cost, zend_string **reason)
{
	if (cost->bytes > 0) {
		const size_t used = zend_memory_usage(0);
		const size_t ceiling = MLDG_STATEMENT(evaluation_memory_ceiling);
		double room = ceiling > used ? static_cast<double>(ceiling - used) : 0.0;
		/* The engine holds its chunks against memory_limit (raised while a
		 * breakpoint fires): what they take in all is what counts. */
		const size_t engine_limit = MLDG_CORE(engine_memory_limit);
		if (engine_limit != 0) {
			const size_t held = zend_memory_usage(1);
			room = MIN(room, engine_limit > held ? static_cast<double>(engine_limit - held) : 0.0);
		}
		if (cost->bytes > room) {
			return refuse(reason,
			              "Error: %s() could need %.0f bytes, more than the %.0f left in the memory budget",
			              name, cost->bytes, room);
		}
	}
	static const double clock_threshold = 1e-6;
	const double unclocked = MLDG_STATEMENT(unclocked_seconds) + cost->seconds;
	if (unclocked < clock_threshold) {
		MLDG_STATEMENT(unclocked_seconds) = unclocked;
		return SUCCESS;
	}
	MLDG_STATEMENT(unclocked_seconds) = 0.0;
	const double room = MLDG_STATEMENT(evaluation_deadline) - current_time();
	if (cost->seconds > room) {
		return refuse(reason, "Error: %s() could take %.6f s, more than the %.6f s left in the time budget",
		              name, cost->seconds, room > 0 ? room : 0.0);
	}
	return SUCCESS;
}

/* A function of the application: as the validator checks the arguments of
 * engine functions, on the values: no argument by reference (variadic ones
 * included), a callback parameter given null (where it takes null) or the
 * name of a harmless function. */
static zend_result check_application_function_call(zend_function *function, uint32_t argc, zval *argv,
                                                   zend_string **reason)
{
	const char *name = ZSTR_VAL(function->common.function_name);
	for (uint32_t i = 0; i < argc; i++) {
		const uint32_t position = i + 1;
		if (ARG_SHOULD_BE_SENT_BY_REF(function, position)) {
			return refuse(reason, "Error: %s() takes argument %u by reference", name, position);
		}
		zend_arg_info *info = argument_info(function, position);
		if (info == nullptr || (ZEND_TYPE_FULL_MASK(info->type) & MAY_BE_CALLABLE) == 0) {
			continue;
		}
		zval *value = argument(argc, argv, i);
		if (Z_TYPE_P(value) == IS_NULL && ZEND_TYPE_ALLOW_NULL(info->type)) {
			continue;
		}
		if (Z_TYPE_P(value) != IS_STRING || !is_harmless_callback(Z_STR_P(value))) {
			return refuse(reason, "Error: argument %u of %s() is a callback other than a harmless function",
			              position, name);
		}
	}
	return SUCCESS;
}

/* An engine function declared to return never (exit() and die() on PHP
 * 8.4) can only end the request or throw. */
static bool never_returns(zend_function *function)
{
	if (!(function->common.fn_flags & ZEND_ACC_HAS_RETURN_TYPE)) {
		return false;
	}
	const zend_arg_info *returned = function->common.arg_info - 1;
	return (ZEND_TYPE_PURE_MASK(returned->type) & MAY_BE_NEVER) != 0;
}

zend_result check_call_guards(zend_function *function, uint32_t argc, zval *argv, zend_string **reason)
{
	*reason = nullptr;
	if (function->type != ZEND_INTERNAL_FUNCTION) {
		return check_application_function_call(function, argc, argv, reason);
	}
	if (never_returns(function)) {
		return refuse(reason, "Error: %s() would end the request", ZSTR_VAL(function->common.function_name));
	}
	const guard_rule *rule = function->common.scope == nullptr ? rule_of(function->common.function_name) : nullptr;
	if (rule == nullptr) {
		rule = &default_rule;
	}
	const char *name = ZSTR_VAL(function->common.function_name);
	argument_sizes sizes = {0, 0};
	if (!(rule->flags & LOOKS_AT_TYPE)) {
		if (survey_arguments(function, rule, argc, argv, &sizes, reason) == FAILURE) {
			return FAILURE;
		}
	}
	if (check_class_lookups(name, rule, argc, argv, reason) == FAILURE) {
		return FAILURE;
	}
	call_cost cost = {0, 0};
	cost.seconds =
		(sizes.bytes * rule->ns_per_byte + sizes.elements * (rule->ns_per_element + survey_ns_per_element))
		* 1e-9;
	cost.bytes = sizes.bytes * rule->bytes_per_byte + sizes.elements * rule->bytes_per_element;
	if (rule->model != nullptr) {
		rule->model(argc, argv, &sizes, &cost);
	}
	return check_budget(name, &cost, reason);
}
