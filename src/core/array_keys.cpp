/* The keys of the arrays handed to the agent (and of the options arrays it
 * passes), made once per process as interned strings with their hashes
 * computed, so that building a snapshot or message array neither hashes nor
 * looks up a key, and reading an option does not hash its name. */
#include "core/core.h"

#include <cstring>

array_key_strings array_keys;

static zend_string *permanent_key(const char *text)
{
	zend_string *key = zend_string_init_interned(text, std::strlen(text), 1);
	zend_string_hash_val(key);
	return key;
}

void array_keys_module_init()
{
	array_keys.id = permanent_key("id");
	array_keys.stackframes = permanent_key("stackframes");
	array_keys.evaluated_expressions = permanent_key("evaluatedExpressions");
	array_keys.function = permanent_key("function");
	array_keys.filename = permanent_key("filename");
	array_keys.line = permanent_key("line");
	array_keys.locals = permanent_key("locals");
	array_keys.name = permanent_key("name");
	array_keys.value = permanent_key("value");
	array_keys.message = permanent_key("message");
	array_keys.timestamp = permanent_key("timestamp");
	array_keys.level = permanent_key("level");
	array_keys.expression_errors = permanent_key("expressionErrors");
	array_keys.snapshot_id = permanent_key("snapshotId");
	array_keys.condition = permanent_key("condition");
	array_keys.expressions = permanent_key("expressions");
	array_keys.source_root = permanent_key("sourceRoot");
	array_keys.callback = permanent_key("callback");
	array_keys.max_depth = permanent_key("maxDepth");
	array_keys.breakpoint_kind = permanent_key("kind");
	array_keys.file = permanent_key("file");
	array_keys.format = permanent_key("format");
	array_keys.kind = permanent_key("@kind");
	array_keys.cut = permanent_key("cut");
	array_keys.count = permanent_key("count");
	array_keys.items = permanent_key("items");
	array_keys.class_name = permanent_key("class");
	array_keys.properties = permanent_key("properties");
	array_keys.length = permanent_key("length");
	array_keys.type = permanent_key("type");
	array_keys.to = permanent_key("to");
	array_keys.closed = permanent_key("closed");
	array_keys.kind_string = permanent_key("string");
	array_keys.kind_array = permanent_key("array");
	array_keys.kind_object = permanent_key("object");
	array_keys.kind_ref = permanent_key("ref");
	array_keys.kind_resource = permanent_key("resource");
	array_keys.kind_unread = permanent_key("unread");
	array_keys.reason = permanent_key("reason");
	array_keys.lazy = permanent_key("lazy");
	array_keys.instance = permanent_key("instance");
	array_keys.get_hook = permanent_key("get hook");
	array_keys.ghost = permanent_key("ghost");
	array_keys.proxy = permanent_key("proxy");
}

/* Adds under a key that the array does not hold yet. */
void add_new_entry(zval *array, zend_string *key, zval *value)
{
	zend_hash_add_new(Z_ARRVAL_P(array), key, value);
}

void add_new_string(zval *array, zend_string *key, zend_string *value)
{
	zval entry;
	ZVAL_STR_COPY(&entry, value);
	zend_hash_add_new(Z_ARRVAL_P(array), key, &entry);
}

void add_new_long(zval *array, zend_string *key, zend_long value)
{
	zval entry;
	ZVAL_LONG(&entry, value);
	zend_hash_add_new(Z_ARRVAL_P(array), key, &entry);
}

void add_new_double(zval *array, zend_string *key, double value)
{
	zval entry;
	ZVAL_DOUBLE(&entry, value);
	zend_hash_add_new(Z_ARRVAL_P(array), key, &entry);
}
