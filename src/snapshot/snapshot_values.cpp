/* The copy a snapshot records of the application's values. It holds
 * nothing of the application once the firing returns: no reference count of
 * the application's strings, arrays, objects or PHP references changes, no
 * code of the application runs (no handler, magic method or hook: object
 * properties are read straight from the object's property table) and
 * nothing of it is changed, not even a string's cached hash.
 *
 * null, bool, int and float are recorded as they are; a string as a copy
 * (an interned one is shared); an array as a new array of recorded values, a
 * PHP reference as its value. Everything else, and whatever was cut, is a
 * description: an array whose first key is "@kind":
 *
 *   ["@kind" => "string", "cut" => true, "length" => bytes, "value" => the first bytes]
 *   ["@kind" => "array", "cut" => true, "count" => items, "items" => [the first items]]
 *   ["@kind" => "array", "items" => [...]]  an application array with the key "@kind"
 *   ["@kind" => "object", "class" => name, "id" => handle, "properties" => [mangled name => value]]
 *   ["@kind" => "object", "cut" => true, "count" => properties, "class" => ..., "id" => ..., "properties" => [...]]
 *   ["@kind" => "ref", "to" => "object", "class" => name, "id" => handle]  an object recorded before
 *   ["@kind" => "ref", "to" => "array"]  an array met again inside itself, through a PHP reference
 *   ["@kind" => "resource", "type" => type name, "id" => handle], or "closed" => true in place of "type"
 *   ["@kind" => "unread", "reason" => "get hook"]  a property whose value only its get hook gives
 *
 * A lazy object that is not initialized yet has "lazy" => "ghost" or
 * "proxy" after its id, and only the properties already set (its
 * initializer does not run); an initialized proxy has "lazy" => "proxy" and
 * "instance" => its real instance, which holds its properties.
 *
 * Our arrays hold only scalars, strings and arrays of ours, never in a
 * cycle: they are flagged as no business of the cycle collector, so that
 * releasing them never adds a root that gc_status() would count. */
#include "breakpoint/breakpoint.h"
#include "module_globals.h"
#include "snapshot/snapshot.h"

#include <cstring>

void mark_detached(HashTable *array)
{
	if (!(GC_FLAGS(array) & GC_IMMUTABLE)) {
		GC_ADD_FLAGS(array, GC_NOT_COLLECTABLE);
	}
}

static HashTable *new_detached_array(zval *into, uint32_t size)
{
	HashTable *array = new_keyed_array(into, size);
	mark_detached(array);
	return array;
}

static HashTable *new_detached_list(zval *into, uint32_t size)
{
	HashTable *list = new_list(into, size);
	mark_detached(list);
	return list;
}

/* A string of the application as a string of ours: an interned one is
 * shared (it has no reference count), any other copied, with its hash if
 * the engine had computed it. */
static zend_string *own_string(zend_string *text)
{
	if (ZSTR_IS_INTERNED(text)) {
		return text;
	}
	zend_string *copy = zend_string_init(ZSTR_VAL(text), ZSTR_LEN(text), 0);
	ZSTR_H(copy) = ZSTR_H(text);
	return copy;
}

static void append_entry(HashTable *array, zend_string *key, zval *value)
{
	append_new_entry(array, key, value);
}

static void append_long(HashTable *array, zend_string *key, zend_long number)
{
	zval entry;
	ZVAL_LONG(&entry, number);
	append_new_entry(array, key, &entry);
}

static void append_true(HashTable *array, zend_string *key)
{
	zval entry = {}; /* all of it set: the copy reads the value too */
	ZVAL_TRUE(&entry);
	append_new_entry(array, key, &entry);
}

static void append_string(HashTable *array, zend_string *key, zend_string *text)
{
	zval entry;
	ZVAL_STR(&entry, text);
	append_new_entry(array, key, &entry);
}

/* A description of `size` entries, "@kind" the first, then "cut" and
 * "count" when something was left out. */
static HashTable *new_description(zval *into, zend_string *kind, uint32_t size, bool cut, zend_long count)
{
	HashTable *description = new_detached_array(into, size + (cut ? 3 : 1));
	append_string(description, array_keys.kind, kind);
	if (cut) {
		append_true(description, array_keys.cut);
		append_long(description, array_keys.count, count);
	}
	return description;
}

static HashTable *seen_table(HashTable **table, dtor_func_t destructor)
{
	if (*table == nullptr) {
		*table = new_request_table(8, destructor);
	}
	return *table;
}

static void detach(zval *into, zval *value, uint32_t depth, detached_copy *copy);

/* Strings */

/* The bytes kept of a string cut after `limit` bytes: fewer, where the cut
 * would fall inside a UTF-8 sequence, so that text stays valid UTF-8. */
static size_t kept_bytes(zend_string *text, size_t limit)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(ZSTR_VAL(text));
	size_t kept = limit;
	while (kept > 0 && limit - kept < 3 && (bytes[kept] & 0xc0) == 0x80) {
		kept--;
	}
	return (bytes[kept] & 0xc0) == 0x80 ? limit : kept;
}

/* Whether `more` bytes keep the request's memory below the ceiling; once
 * not, the copy records no more values, so that capture never ends the
 * request by reaching memory_limit. */
static bool has_memory_for(size_t more, detached_copy *copy)
{
	if (copy->memory_ceiling == 0 || zend_memory_usage(1) + more <= copy->memory_ceiling) {
		return true;
	}
	copy->values_left = 0;
	return false;
}

static void detach_string(zval *into, zend_string *text, bool exhausted, detached_copy *copy)
{
	size_t limit = exhausted ? 0 : copy->limits.max_string_bytes;
	if (limit != 0 && !has_memory_for(ZSTR_LEN(text) < limit ? ZSTR_LEN(text) : limit, copy)) {
		limit = 0;
	}
	if (ZSTR_LEN(text) <= limit) {
		ZVAL_STR(into, own_string(text));
		return;
	}
	const size_t kept = kept_bytes(text, limit);
	HashTable *description = new_detached_array(into, 4);
	append_string(description, array_keys.kind, array_keys.kind_string);
	append_true(description, array_keys.cut);
	append_long(description, array_keys.length, static_cast<zend_long>(ZSTR_LEN(text)));
	append_string(description, array_keys.value, zend_string_init(ZSTR_VAL(text), kept, 0));
}

/* The hash that tells recorded strings apart: of the string, or for a cut
 * one of the bytes kept and the length. Computed on our copy. */
zend_ulong recorded_string_hash(zval *recorded)
{
	if (Z_TYPE_P(recorded) == IS_STRING) {
		return zend_string_hash_val(Z_STR_P(recorded));
	}
	HashTable *description = Z_ARRVAL_P(recorded);
	zval *kept = zend_hash_find_known_hash(description, array_keys.value);
	zval *length = zend_hash_find_known_hash(description, array_keys.length);
	return zend_string_hash_val(Z_STR_P(kept))
		^ (static_cast<zend_ulong>(Z_LVAL_P(length)) * 0x9e3779b97f4a7c15ULL);
}

/* Arrays */

/* How many items of `count` a container may record: the item limit, the
 * values the snapshot may still record, and none when the memory for
 * their table is short. */
static uint32_t item_room(uint32_t count, detached_copy *copy)
{
	uint32_t room = count < copy->limits.max_items ? count : copy->limits.max_items;
	room = room < copy->values_left ? room : copy->values_left;
	return room != 0 && has_memory_for(static_cast<size_t>(room) * sizeof(Bucket), copy) ? room : 0;
}

/* Records an item of an array or a property under its key (a name, or
 * the index when there is none). */
static void add_item(HashTable *items, zend_string *name, zend_ulong index, zval *value, uint32_t depth,
                     detached_copy *copy)
{
	zval item;
	detach(&item, value, depth + 1, copy);
	if (name == nullptr) {
		zend_hash_index_add_new(items, index, &item);
		return;
	}
	zend_string *own_name = own_string(name);
	_zend_hash_append(items, own_name, &item);
	zend_string_release(own_name);
}

/* The items of an application array, up to the item limit and while the
 * snapshot may record values; whether some were left out. */
static bool copy_items(zval *into, HashTable *source, uint32_t depth, detached_copy *copy)
{
	const uint32_t count = zend_hash_num_elements(source);
	const uint32_t limit = item_room(count, copy);
	if (limit == 0) {
		ZVAL_EMPTY_ARRAY(into);
		return count > 0;
	}
	uint32_t filled = 0;
	if (HT_IS_PACKED(source) && source->nNumUsed == count) {
		HashTable *list = new_detached_list(into, limit);
		ZEND_HASH_FILL_PACKED(list) {
			for (; filled < limit && copy->values_left > 0; filled++) {
				detach(__fill_val, &source->arPacked[filled], depth + 1, copy);
				ZEND_HASH_FILL_NEXT();
			}
		} ZEND_HASH_FILL_END();
		return filled < count;
	}
	HashTable *items = new_detached_array(into, limit);
	zend_ulong index;
	zend_string *key;
	zval *value;
	ZEND_HASH_FOREACH_KEY_VAL(source, index, key, value) {
		if (Z_TYPE_P(value) == IS_INDIRECT) {
			value = Z_INDIRECT_P(value);
			if (Z_TYPE_P(value) == IS_UNDEF) {
				continue;
			}
		}
		if (filled == limit || copy->values_left == 0) {
			break;
		}
		add_item(items, key, index, value, depth, copy);
		filled++;
	} ZEND_HASH_FOREACH_END();
	return filled < count;
}

static void describe_array_cycle(zval *into)
{
	HashTable *description = new_description(into, array_keys.kind_ref, 1, false, 0);
	append_string(description, array_keys.to, array_keys.kind_array);
}

/* An application array that holds the key "@kind" could be taken for a
 * description: it is recorded inside one. */
static bool has_kind_key(HashTable *source)
{
	return !HT_IS_PACKED(source) && zend_hash_find_known_hash(source, array_keys.kind) != nullptr;
}

/* An array that only one place holds (and not through a reference) cannot
 * be met again; any other is remembered by its address, null while it is
 * being copied, so that it is met again as a cycle or shares our copy. */
static void detach_array(zval *into, HashTable *source, bool via_reference, uint32_t depth, bool exhausted,
                         detached_copy *copy)
{
	const uint32_t count = zend_hash_num_elements(source);
	if (count == 0) {
		ZVAL_EMPTY_ARRAY(into);
		return;
	}
	const bool remembered = via_reference || GC_REFCOUNT(source) > 1;
	const zend_ulong address = static_cast<zend_ulong>(reinterpret_cast<uintptr_t>(source));
	if (remembered && copy->seen_arrays != nullptr) {
		zval *seen = zend_hash_index_find(copy->seen_arrays, address);
		if (seen != nullptr) {
			if (Z_TYPE_P(seen) == IS_NULL) {
				describe_array_cycle(into);
			} else {
				ZVAL_COPY(into, seen);
			}
			return;
		}
	}
	zval items;
	if (exhausted || depth >= copy->limits.max_nesting) {
		HashTable *description = new_description(into, array_keys.kind_array, 1, true, count);
		ZVAL_EMPTY_ARRAY(&items);
		append_entry(description, array_keys.items, &items);
		return;
	}
	if (remembered) {
		zval copying;
		ZVAL_NULL(&copying);
		zend_hash_index_add_new(seen_table(&copy->seen_arrays, ZVAL_PTR_DTOR), address, &copying);
	}
	const bool cut = copy_items(&items, source, depth, copy);
	if (cut || has_kind_key(source)) {
		HashTable *description = new_description(into, array_keys.kind_array, 1, cut, count);
		append_entry(description, array_keys.items, &items);
	} else {
		ZVAL_COPY_VALUE(into, &items);
	}
	if (remembered) {
		zval shared;
		ZVAL_COPY(&shared, into);
		zend_hash_index_update(copy->seen_arrays, address, &shared);
	}
}

/* Objects */

/* The property slot a declared property reads from, or null for a slot
 * that no property of the class uses. */
static zval *declared_property(zend_object *object, int slot, zend_string **name)
{
	zend_property_info *info = object->ce->properties_info_table[slot];
	if (info == nullptr) {
		return nullptr;
	}
	*name = info->name;
	return &object->properties_table[slot];
}

/* The declared property whose slot `value` is, or null for a dynamic one. */
static const zend_property_info *slot_property(zend_object *object, zval *value)
{
	if (value < object->properties_table
	    || value >= object->properties_table + object->ce->default_properties_count) {
		return nullptr;
	}
	return object->ce->properties_info_table[value - object->properties_table];
}

/* A property with a get hook: its slot holds the backing value, not what
 * reading the property gives, and the hook is not run. */
static void add_property(HashTable *properties, zend_object *object, zend_string *name, zend_ulong index, zval *value,
                         uint32_t depth, detached_copy *copy)
{
	const zend_property_info *info = slot_property(object, value);
	if (info == nullptr || property_get_hook(info) == nullptr) {
		add_item(properties, name, index, value, depth, copy);
		return;
	}
	copy->values_left--;
	zval unread;
	HashTable *description = new_description(&unread, array_keys.kind_unread, 1, false, 0);
	append_string(description, array_keys.reason, array_keys.get_hook);
	zend_string *own_name = own_string(name);
	_zend_hash_append(properties, own_name, &unread);
	zend_string_release(own_name);
}

/* Properties are read from the table the engine keeps: the object's
 * properties array when the engine has built it (declared properties are
 * indirect entries into the slots there, followed by the dynamic ones),
 * else the declared slots through the class's table of them. Unset and
 * uninitialized properties are left out. */
static uint32_t property_count(zend_object *object)
{
	uint32_t count = 0;
	zval *value;
	if (object->properties != nullptr) {
		ZEND_HASH_FOREACH_VAL_IND(object->properties, value) {
			count++;
		} ZEND_HASH_FOREACH_END();
		return count;
	}
	zend_string *name;
	for (int slot = 0; slot < object->ce->default_properties_count; slot++) {
		value = declared_property(object, slot, &name);
		count += value != nullptr && Z_TYPE_P(value) != IS_UNDEF ? 1 : 0;
	}
	return count;
}

/* Whether some properties were left out. */
static bool copy_properties(zval *into, zend_object *object, uint32_t count, uint32_t depth, detached_copy *copy)
{
	const uint32_t limit = item_room(count, copy);
	if (limit == 0) {
		ZVAL_EMPTY_ARRAY(into);
		return count > 0;
	}
	HashTable *properties = new_detached_array(into, limit);
	uint32_t filled = 0;
	zend_string *name;
	zval *value;
	if (object->properties != nullptr) {
		zend_ulong index;
		ZEND_HASH_FOREACH_KEY_VAL_IND(object->properties, index, name, value) {
			if (filled == limit || copy->values_left == 0) {
				break;
			}
			add_property(properties, object, name, index, value, depth, copy);
			filled++;
		} ZEND_HASH_FOREACH_END();
		return filled < count;
	}
	for (int slot = 0; slot < object->ce->default_properties_count; slot++) {
		value = declared_property(object, slot, &name);
		if (value == nullptr || Z_TYPE_P(value) == IS_UNDEF) {
			continue;
		}
		if (filled == limit || copy->values_left == 0) {
			break;
		}
		add_property(properties, object, name, 0, value, depth, copy);
		filled++;
	}
	return filled < count;
}

static void append_class_and_id(HashTable *description, zend_object *object)
{
	append_string(description, array_keys.class_name, own_string(object->ce->name));
	append_long(description, array_keys.id, object->handle);
}

/* An object is recorded once per snapshot (see forget_seen_values()); met
 * again, it is a reference to that record. One cut for its depth or the
 * snapshot's size is not remembered, so that a later meeting may record
 * it. */
static void detach_object(zval *into, zend_object *object, uint32_t depth, bool exhausted, detached_copy *copy)
{
	if (copy->seen_objects != nullptr && zend_hash_index_exists(copy->seen_objects, object->handle)) {
		HashTable *description = new_description(into, array_keys.kind_ref, 3, false, 0);
		append_string(description, array_keys.to, array_keys.kind_object);
		append_class_and_id(description, object);
		return;
	}
	const uint32_t count = property_count(object);
	zval properties;
	bool cut = true;
	if (exhausted || depth >= copy->limits.max_nesting) {
		ZVAL_EMPTY_ARRAY(&properties);
	} else {
		zval seen;
		ZVAL_NULL(&seen);
		zend_hash_index_add_new(seen_table(&copy->seen_objects, nullptr), object->handle, &seen);
		cut = copy_properties(&properties, object, count, depth, copy);
	}
	const bool proxy = is_lazy_proxy(object);
	const bool lazy = proxy || is_uninitialized_lazy_object(object);
	zend_object *instance = proxy && !is_uninitialized_lazy_object(object) ? lazy_proxy_instance(object) : nullptr;
	HashTable *description = new_description(into, array_keys.kind_object,
	                                         3 + (lazy ? 1 : 0) + (instance != nullptr ? 1 : 0), cut, count);
	append_class_and_id(description, object);
	if (lazy) {
		append_string(description, array_keys.lazy, proxy ? array_keys.proxy : array_keys.ghost);
	}
	append_entry(description, array_keys.properties, &properties);
	if (instance != nullptr) {
		zval recorded, held;
		ZVAL_OBJ(&held, instance);
		detach(&recorded, &held, depth + 1, copy);
		append_entry(description, array_keys.instance, &recorded);
	}
}

/* Resources */

static void describe_resource(zval *into, zend_resource *resource)
{
	HashTable *description = new_description(into, array_keys.kind_resource, 2, false, 0);
	const char *type = zend_rsrc_list_get_rsrc_type(resource);
	if (type != nullptr) {
		append_string(description, array_keys.type, zend_string_init(type, std::strlen(type), 0));
	} else {
		append_true(description, array_keys.closed);
	}
	append_long(description, array_keys.id, resource->handle);
}

/* Every value recorded counts against the snapshot's total; once that is
 * used up (or memory runs short), a container records no more items and a
 * value that is still recorded (a local, an expression) is cut to its
 * description. */
static void detach(zval *into, zval *value, uint32_t depth, detached_copy *copy)
{
	bool via_reference = false;
	if (Z_ISREF_P(value)) {
		value = Z_REFVAL_P(value);
		via_reference = true;
	}
	const bool exhausted = copy->values_left == 0 || !has_memory_for(0, copy);
	if (!exhausted) {
		copy->values_left--;
	}
	switch (Z_TYPE_P(value)) {
		case IS_NULL:
		case IS_FALSE:
		case IS_TRUE:
		case IS_LONG:
		case IS_DOUBLE:
			ZVAL_COPY_VALUE(into, value);
			return;
		case IS_STRING:
			detach_string(into, Z_STR_P(value), exhausted, copy);
			return;
		case IS_ARRAY:
			detach_array(into, Z_ARRVAL_P(value), via_reference, depth, exhausted, copy);
			return;
		case IS_OBJECT:
			detach_object(into, Z_OBJ_P(value), depth, exhausted, copy);
			return;
		case IS_RESOURCE:
			describe_resource(into, Z_RES_P(value));
			return;
		default: /* a variable not assigned yet */
			ZVAL_NULL(into);
			return;
	}
}

void detach_value(zval *into, zval *value, detached_copy *copy)
{
	detach(into, value, 0, copy);
}

void begin_detached_copy(detached_copy *copy)
{
	copy->limits = MLDG_SNAPSHOT(limits);
	copy->values_left = copy->limits.max_values;
	/* memory_limit bounds the memory the engine has taken from the system,
	 * in chunks of 2 MiB: the ceiling leaves room for one more chunk and
	 * 1 MiB for what is recorded past it anyway (frame and local arrays,
	 * descriptions of what was cut). */
	const size_t reserve = 3 * 1024 * 1024;
	const zend_long memory_limit = PG(memory_limit);
	copy->memory_ceiling = 0;
	if (memory_limit > 0) {
		const size_t limit = static_cast<size_t>(memory_limit);
		copy->memory_ceiling = limit > 2 * reserve ? limit - reserve : limit / 2;
	}
	copy->seen_arrays = nullptr;
	copy->seen_objects = nullptr;
}

/* Between watch expressions: an expression's value may be a temporary
 * array or object, freed before the next one is evaluated, whose address or
 * handle the next may reuse. */
void forget_seen_values(detached_copy *copy)
{
	if (copy->seen_arrays != nullptr) {
		zend_hash_clean(copy->seen_arrays);
	}
	if (copy->seen_objects != nullptr) {
		zend_hash_clean(copy->seen_objects);
	}
}

void end_detached_copy(detached_copy *copy)
{
	free_request_table(&copy->seen_arrays);
	free_request_table(&copy->seen_objects);
}
