/* Registration as both kinds of breakpoint do it: the options they share,
 * the full path of the file, the id, validation of the condition and the
 * expressions, filing in the tables of the kind, and the opcode cache
 * after a registration. */
#include "breakpoint/breakpoint.h"

#include <cstring>

extern "C" {
#include "ext/random/php_random.h"
#include "main/fopen_wrappers.h"
#include "ext/standard/php_string.h"
}

/* The fields both kinds begin with: own references to the id (given) and
 * both paths; no condition until one is accepted. */
void init_breakpoint_fields(breakpoint_record *record, char kind, zend_string *id, const breakpoint_path *path,
                            zend_long line)
{
	record->id = id;
	record->kind = kind;
	record->filename = zend_string_copy(path->resolved);
	record->registered_path = zend_string_copy(path->registered);
	record->lineno = line;
}

void release_breakpoint_fields(breakpoint_record *record)
{
	zend_string_release(record->id);
	zend_string_release(record->filename);
	zend_string_release(record->registered_path);
	if (record->condition != nullptr) {
		zend_string_release(record->condition);
	}
	release_compiled_code(&record->compiled_condition);
}

static zend_string *build_full_path(const char *directory, zend_string *filename)
{
	/* both up to their first NUL byte, as "%s" would take them */
	const char separator = DEFAULT_SLASH;
	return zend_string_concat3(directory, std::strlen(directory), &separator, 1, ZSTR_VAL(filename),
	                           std::strlen(ZSTR_VAL(filename)));
}

/* The directory a relative file name is taken from when the caller gives no
 * source root: that of the nearest PHP code on the call stack (the caller
 * may be an internal function such as call_user_func), else the current
 * working directory. */
static zend_string *calling_directory(zend_execute_data *call)
{
	for (zend_execute_data *frame = call->prev_execute_data; frame != nullptr; frame = frame->prev_execute_data) {
		if (frame->func != nullptr && ZEND_USER_CODE(frame->func->type)) {
			zend_string *directory = zend_string_copy(frame->func->op_array.filename);
			directory = zend_string_separate(directory, 0);
			ZSTR_LEN(directory) = zend_dirname(ZSTR_VAL(directory), ZSTR_LEN(directory));
			return directory;
		}
	}
	char cwd[MAXPATHLEN];
	if (VCWD_GETCWD(cwd, sizeof(cwd)) == nullptr) {
		cwd[0] = '.';
		cwd[1] = '\0';
	}
	return zend_string_init(cwd, std::strlen(cwd), 0);
}

/* A decimal id from 0 to 2147483647. Drawn from the engine's CSPRNG so that
 * the application's mt_rand() sequence is left alone. */
static zend_string *generate_breakpoint_id()
{
	zend_long value = 0;
	if (php_random_int_silent(0, 2147483647, &value) == FAILURE) {
		return nullptr;
	}
	return zend_long_to_str(value);
}

/* A stream path ("phar://...", "x://..."): a scheme of letters, digits, "+",
 * "-" or "." and "://". */
static bool has_scheme(const char *path)
{
	const char *p = path;
	while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+'
	       || *p == '-' || *p == '.') {
		p++;
	}
	return p > path && p[0] == ':' && p[1] == '/' && p[2] == '/';
}

/* The name the engine gives the file when it opens it: an existing file's
 * real path (its folders' symlinks resolved, through the engine's realpath
 * cache as the engine itself resolves them); of a file that does not exist,
 * the existing folders resolved and the rest with ".", ".." and repeated
 * slashes removed lexically. A relative path is taken from the current
 * working directory. Touches only the file system's names: no stream wrapper,
 * no application code, no message. A stream path, or one the engine cannot
 * expand (too long), is kept as it is. */
static zend_string *engine_file_name(zend_string *full_path)
{
	if (has_scheme(ZSTR_VAL(full_path))) {
		return zend_string_copy(full_path);
	}
	/* Given the folder: without one, the engine would test a relative path
	 * by opening it when the working directory is gone. */
	char cwd[MAXPATHLEN] = "";
	if (!IS_ABSOLUTE_PATH(ZSTR_VAL(full_path), ZSTR_LEN(full_path)) && VCWD_GETCWD(cwd, sizeof(cwd)) == nullptr) {
		cwd[0] = '\0';
	}
	char resolved[MAXPATHLEN];
	if (expand_filepath_ex(ZSTR_VAL(full_path), resolved, cwd, std::strlen(cwd)) == nullptr) {
		return zend_string_copy(full_path);
	}
	const size_t length = std::strlen(resolved);
	if (zend_string_equals_cstr(full_path, resolved, length)) {
		return zend_string_copy(full_path);
	}
	return zend_string_init(resolved, length, 0);
}

/* The names looked up in the last second: an agent registers the same
 * breakpoints in every request, and a look at a file that does not exist
 * (the engine's realpath cache keeps only those that do) costs system
 * calls each time. A deploy symlink switched is followed within the
 * second. Only absolute paths: a relative one depends on the working
 * directory. */
static process_memo names_looked_up;
static const uint32_t max_names_looked_up = 8192;
static const double name_lifetime_seconds = 1.0;

void breakpoint_paths_module_init()
{
	process_memo_init(&names_looked_up, max_names_looked_up);
}

void breakpoint_paths_module_shutdown()
{
	process_memo_destroy(&names_looked_up);
}

static uint64_t microseconds(double seconds)
{
	return static_cast<uint64_t>(seconds * 1e6);
}

static zend_string *remembered_file_name(zend_string *full_path)
{
	if (!IS_ABSOLUTE_PATH(ZSTR_VAL(full_path), ZSTR_LEN(full_path))) {
		return engine_file_name(full_path);
	}
	const uint64_t now = microseconds(current_time());
	uint64_t looked_at = 0;
	zend_string *resolved = nullptr;
	if (process_memo_find(&names_looked_up, full_path, &looked_at, &resolved)
	    && now - looked_at < microseconds(name_lifetime_seconds) && looked_at <= now) {
		return resolved != nullptr ? resolved : zend_string_copy(full_path);
	}
	if (resolved != nullptr) {
		zend_string_release(resolved);
	}
	resolved = engine_file_name(full_path);
	if (resolved == full_path) {
		process_memo_store(&names_looked_up, full_path, now, nullptr, 0);
	} else {
		process_memo_store(&names_looked_up, full_path, now, ZSTR_VAL(resolved), ZSTR_LEN(resolved));
	}
	return resolved;
}

/* The file as registered: the source root, or the calling file's directory,
 * joined with the file name; a file name with a scheme names a stream, not a
 * file under the root, and an absolute one without a source root names
 * itself: both are taken alone. Then its resolved name, looked up
 * again at each registration, so that a breakpoint spelled with a deploy
 * symlink follows the symlink's target of the moment. */
breakpoint_path resolve_breakpoint_path(zend_execute_data *call, zend_string *filename, zend_string *source_root)
{
	breakpoint_path path;
	if (has_scheme(ZSTR_VAL(filename))
	    || (source_root == nullptr && IS_ABSOLUTE_PATH(ZSTR_VAL(filename), ZSTR_LEN(filename)))) {
		path.registered = zend_string_copy(filename);
	} else if (source_root != nullptr) {
		path.registered = build_full_path(ZSTR_VAL(source_root), filename);
	} else {
		zend_string *directory = calling_directory(call);
		path.registered = build_full_path(ZSTR_VAL(directory), filename);
		zend_string_release(directory);
	}
	path.resolved = remembered_file_name(path.registered);
	return path;
}

/* The step after a registration: the file leaves the opcode cache unless its
 * cached code already has what a compilation makes of this breakpoint;
 * both are keyed by the name the engine compiled the file under. Releases
 * the path; a failed registration (no record) invalidates nothing. */
bool finish_registration(breakpoint_path *path, const breakpoint_record *registered)
{
	if (registered != nullptr) {
		zend_string *key = placement_key(registered->kind, registered->lineno, registered->id);
		invalidate_if_not_injected(path->resolved, key);
		zend_string_release(key);
	}
	zend_string_release(path->registered);
	zend_string_release(path->resolved);
	return registered != nullptr;
}

static zend_result option_type_error(const char *option, const char *expected)
{
	php_error_docref(nullptr, E_WARNING, "Option \"%s\" must be %s.", option, expected);
	return FAILURE;
}

/* A string option, or null when it is absent or null. */
static zend_result read_string_option(HashTable *options, zend_string *key, zend_string **into)
{
	zval *value = zend_hash_find_deref(options, key);
	*into = nullptr;
	if (value == nullptr || Z_TYPE_P(value) == IS_NULL) {
		return SUCCESS;
	}
	if (Z_TYPE_P(value) != IS_STRING) {
		return option_type_error(ZSTR_VAL(key), "a string");
	}
	*into = Z_STR_P(value);
	return SUCCESS;
}

/* The options common to snapshots and logpoints, borrowed from the array.
 * An option of the wrong type registers nothing: it is not used as if it
 * had the type, and it is not silently dropped either. */
static zend_result read_breakpoint_options(HashTable *options, breakpoint_options *given)
{
	*given = breakpoint_options{};
	if (options == nullptr) {
		return SUCCESS;
	}
	if (read_string_option(options, array_keys.snapshot_id, &given->id) == FAILURE
	    || read_string_option(options, array_keys.condition, &given->condition) == FAILURE) {
		return FAILURE;
	}
	zval *expressions = zend_hash_find_deref(options, array_keys.expressions);
	if (expressions != nullptr && Z_TYPE_P(expressions) != IS_NULL) {
		if (Z_TYPE_P(expressions) != IS_ARRAY) {
			return option_type_error("expressions", "an array");
		}
		zval *expression;
		ZEND_HASH_FOREACH_VAL(Z_ARRVAL_P(expressions), expression) {
			ZVAL_DEREF(expression);
			if (Z_TYPE_P(expression) != IS_STRING) {
				return option_type_error("expressions", "an array of strings");
			}
		} ZEND_HASH_FOREACH_END();
		given->expressions = Z_ARRVAL_P(expressions);
	}
	if (read_string_option(options, array_keys.source_root, &given->source_root) == FAILURE) {
		return FAILURE;
	}
	zval *callback = zend_hash_find_deref(options, array_keys.callback);
	if (callback != nullptr && Z_TYPE_P(callback) != IS_NULL) {
		given->callback = callback;
	}
	return SUCCESS;
}

static bool has_nul_byte(zend_string *text)
{
	return std::memchr(ZSTR_VAL(text), '\0', ZSTR_LEN(text)) != nullptr;
}

/* What both registration functions do first: the request's tables must
 * exist (after this module's request end, from another module's shutdown,
 * they are gone), and the options must have their types. A file name or
 * source root with a NUL byte names no file the engine can compile, and cut
 * at that byte it would name another file: it is refused. */
zend_result begin_registration(HashTable *records, zend_string *filename, HashTable *options, breakpoint_options *given)
{
	if (records == nullptr) {
		php_error_docref(nullptr, E_WARNING, "Breakpoints can only be registered while the request runs.");
		return FAILURE;
	}
	if (read_breakpoint_options(options, given) == FAILURE) {
		return FAILURE;
	}
	if (has_nul_byte(filename)) {
		php_error_docref(nullptr, E_WARNING, "File name must not contain NUL bytes.");
		return FAILURE;
	}
	if (given->source_root != nullptr && has_nul_byte(given->source_root)) {
		php_error_docref(nullptr, E_WARNING, "Option \"sourceRoot\" must not contain NUL bytes.");
		return FAILURE;
	}
	return SUCCESS;
}

/* Takes a breakpoint out of the list of its file, so that a record that was
 * replaced is never reached through the list again. */
static void remove_from_file_list(HashTable *by_file, breakpoint_record *record)
{
	HashTable *list = static_cast<HashTable *>(zend_hash_find_ptr(by_file, record->filename));
	if (list == nullptr) {
		return;
	}
	zend_ulong index;
	void *entry;
	ZEND_HASH_FOREACH_NUM_KEY_PTR(list, index, entry) {
		if (entry == record) {
			zend_hash_index_del(list, index);
			break;
		}
	} ZEND_HASH_FOREACH_END();
}

/* Files a record under its full path, creating the file's list on first use. */
static void add_to_file_list(HashTable *by_file, breakpoint_record *record)
{
	HashTable *list = static_cast<HashTable *>(zend_hash_find_ptr(by_file, record->filename));
	if (list == nullptr) {
		list = new_request_table(4, nullptr);
		zend_hash_update_ptr(by_file, record->filename, list);
	}
	zend_hash_next_index_insert_ptr(list, record);
}

/* Files a new record in the request's tables of its kind. When its id is
 * registered already, the id leads to the new record from now on; the
 * earlier one leaves its file's list but stays alive, under an integer key
 * that no id lookup reaches, until request end: it may be firing at this
 * very moment, or be listed among the collected snapshots. */
void file_breakpoint(HashTable *by_id, HashTable *by_file, breakpoint_record *record)
{
	add_to_file_list(by_file, record);
	zval *slot = zend_hash_find(by_id, record->id);
	if (slot == nullptr) {
		zend_hash_add_new_ptr(by_id, record->id, record);
		return;
	}
	breakpoint_record *earlier = static_cast<breakpoint_record *>(Z_PTR_P(slot));
	remove_from_file_list(by_file, earlier);
	Z_PTR_P(slot) = record;
	zend_hash_next_index_insert_ptr(by_id, earlier);
}

/* The caller's id with a reference of its own, or a new one. */
/* Interned, like the literal ids of the trigger calls in compiled code: the
 * trigger's lookup then matches by pointer. */
zend_string *take_breakpoint_id(zend_string *given)
{
	if (given != nullptr) {
		return zend_new_interned_string(zend_string_copy(given));
	}
	zend_string *id = generate_breakpoint_id();
	if (id == nullptr) {
		php_error_docref(nullptr, E_WARNING, "Unable to generate a breakpoint id.");
		return nullptr;
	}
	return zend_new_interned_string(id);
}

/* Validates the condition (an empty one is none) and the expressions, in the
 * order of the given array, whose keys are dropped; stores what passes. */
zend_result accept_statements(breakpoint_record *record, zend_string *condition, HashTable *expressions,
                              HashTable *into)
{
	if (condition != nullptr && ZSTR_LEN(condition) > 0) {
		if (validate_statement(condition) == FAILURE) {
			return FAILURE;
		}
		record->condition = zend_string_copy(condition);
	}
	if (expressions == nullptr) {
		return SUCCESS;
	}
	zval *expression;
	ZEND_HASH_FOREACH_VAL(expressions, expression) {
		ZVAL_DEREF(expression);
		if (validate_statement(Z_STR_P(expression)) == FAILURE) {
			return FAILURE;
		}
		Z_TRY_ADDREF_P(expression);
		zend_hash_next_index_insert(into, expression);
	} ZEND_HASH_FOREACH_END();
	return SUCCESS;
}

/* "Breakpoint #3: ...", or "Breakpoint "name": ..." for a string key. */
void listed_breakpoint_error(const listed_breakpoint *listed, const char *problem)
{
	if (listed->name != nullptr) {
		php_error_docref(nullptr, E_WARNING, "Breakpoint \"%s\": %s", ZSTR_VAL(listed->name), problem);
	} else {
		php_error_docref(nullptr, E_WARNING, "Breakpoint #" ZEND_ULONG_FMT ": %s", listed->index, problem);
	}
}

/* The entry's string under key; null, with a warning, when it has none. */
zend_string *listed_string(const listed_breakpoint *listed, zend_string *key)
{
	zval *value = zend_hash_find_deref(listed->entry, key);
	if (value == nullptr || Z_TYPE_P(value) != IS_STRING) {
		char problem[64];
		snprintf(problem, sizeof(problem), "\"%s\" must be a string.", ZSTR_VAL(key));
		listed_breakpoint_error(listed, problem);
		return nullptr;
	}
	return Z_STR_P(value);
}

bool listed_line(const listed_breakpoint *listed, zend_long *line)
{
	zval *value = zend_hash_find_deref(listed->entry, array_keys.line);
	if (value == nullptr || Z_TYPE_P(value) != IS_LONG) {
		listed_breakpoint_error(listed, "\"line\" must be an integer.");
		return false;
	}
	*line = Z_LVAL_P(value);
	return true;
}

/* Records that a registration of the same id replaced (see
 * file_breakpoint()) go once nothing can be firing: at the end of a unit
 * of work, so that a long request that registers its list again and again
 * does not keep them all. */
void drop_replaced_breakpoints(HashTable *by_id)
{
	zend_ulong index;
	zend_string *id;
	ZEND_HASH_FOREACH_KEY(by_id, index, id) {
		if (id == nullptr) {
			zend_hash_index_del(by_id, index); /* deleting the current entry is safe */
		}
	} ZEND_HASH_FOREACH_END();
}

void reset_breakpoint_counts(HashTable *by_id)
{
	void *record;
	ZEND_HASH_FOREACH_PTR(by_id, record) {
		static_cast<breakpoint_record *>(record)->counts = breakpoint_counts{};
	} ZEND_HASH_FOREACH_END();
}
