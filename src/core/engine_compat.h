/* Differences between the engine builds this extension supports (thread-safe
 * or not, and the engine version). Everything that depends on them is
 * spelled here once; the rest of the code uses these names only. */
#ifndef MOORLANTERN_DEBUGGER_ENGINE_COMPAT_H
#define MOORLANTERN_DEBUGGER_ENGINE_COMPAT_H

extern "C" {
#ifdef HAVE_CONFIG_H
#include "config.h"
#endif
#include "php.h"
#include "php_ini.h"
#include "zend_ast.h"
#include "zend_arena.h"
#include "zend_exceptions.h"
#include "zend_language_scanner.h"
#include "zend_language_scanner_defs.h"
}

#include <pthread.h>

/* The engine versions the extension supports, one entry each: what differs
 * between them is named here, and the rest of the code asks these names
 * (through the functions below). Supporting another version is another
 * entry. */
#if PHP_VERSION_ID >= 80200 && PHP_VERSION_ID < 80300
/* $a{0} still parses (for the compiler to refuse it), marked on the node. */
#define MLD_PARSES_BRACE_OFFSETS 1
/* The table of an object's properties is built by a function that returns
 * nothing. */
#define MLD_BUILD_PROPERTY_TABLE(object) rebuild_object_properties(object)
/* Type errors of offsets and of ::class, in the engine's words. */
#define MLD_THROW_ILLEGAL_OFFSET(offset) zend_type_error("Illegal offset type")
#define MLD_THROW_ILLEGAL_ISSET_OFFSET(offset) zend_type_error("Illegal offset type in isset or empty")
#define MLD_THROW_CLASS_NAME_OF_NON_OBJECT(value)                                                                      \
	zend_type_error("Cannot use \"::class\" on value of type %s", zend_zval_type_name(value))
#elif PHP_VERSION_ID >= 80400 && PHP_VERSION_ID < 80500
/* The parser refuses $a{0} itself. */
#define MLD_PARSES_BRACE_OFFSETS 0
/* The function returns the table, and builds it without initializing a
 * lazy object. */
#define MLD_BUILD_PROPERTY_TABLE(object) ((void)rebuild_object_properties_internal(object))
/* Offsets name their type and their container, ::class the value. */
#define MLD_THROW_ILLEGAL_OFFSET(offset) zend_illegal_container_offset(ZSTR_KNOWN(ZEND_STR_ARRAY), offset, BP_VAR_W)
#define MLD_THROW_ILLEGAL_ISSET_OFFSET(offset)                                                                         \
	zend_illegal_container_offset(ZSTR_KNOWN(ZEND_STR_ARRAY), offset, BP_VAR_IS)
#define MLD_THROW_CLASS_NAME_OF_NON_OBJECT(value)                                                                      \
	zend_type_error("Cannot use \"::class\" on %s", zend_zval_value_name(value))
#else
#error "moorlantern_debugger supports PHP 8.2 and PHP 8.4"
#endif

/* Thread-safe builds keep one copy of the module globals per thread and
 * reach it through a cached per-thread pointer; the pointer is refreshed on
 * every thread before the globals are touched (see the globals constructor
 * and request start). */
#if defined(ZTS)
#define MLD_TSRMLS_CACHE_EXTERN() ZEND_TSRMLS_CACHE_EXTERN()
#define MLD_TSRMLS_CACHE_DEFINE() ZEND_TSRMLS_CACHE_DEFINE()
#define MLD_TSRMLS_CACHE_UPDATE() ZEND_TSRMLS_CACHE_UPDATE()
/* The globals are allocated by module start, not by the engine, so module end
 * gives their slot back; a reloaded module must not leave a constructor
 * pointing into unloaded code. */
#define MLD_FREE_MODULE_GLOBALS() ts_free_id(moorlantern_debugger_globals_id)
#else
#define MLD_FREE_MODULE_GLOBALS()
#define MLD_TSRMLS_CACHE_EXTERN()
#define MLD_TSRMLS_CACHE_DEFINE()
#define MLD_TSRMLS_CACHE_UPDATE()
#endif

/* A process-wide mutex, and a hold on it for the life of a scope. Plain
 * pthreads, so that the extension needs nothing of the C++ runtime library
 * (whose loading would cost every process start). */
struct process_mutex {
	pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

class mutex_hold {
public:
	explicit mutex_hold(process_mutex &held) : held_(held) { pthread_mutex_lock(&held_.mutex); }
	~mutex_hold() { pthread_mutex_unlock(&held_.mutex); }
	mutex_hold(const mutex_hold &) = delete;
	mutex_hold &operator=(const mutex_hold &) = delete;

private:
	process_mutex &held_;
};

/* Property hooks and lazy objects (PHP 8.4). On an engine without them the
 * names below answer as for a property without hooks and an object that is
 * not lazy, so the code that asks them is the same for every version. */
#if PHP_VERSION_ID >= 80400
extern "C" {
#include "zend_lazy_objects.h"
}
/* The last of the syntax-tree kinds that are declarations of code (a
 * function, method, closure, class, arrow function, property hook). */
#define MLD_LAST_CODE_DECLARATION ZEND_AST_PROPERTY_HOOK

/* The hooks of a property declaration or a constructor parameter: a list of
 * hook declarations, or null. */
inline zend_ast *property_hooks_of(zend_ast *node)
{
	if (node->kind == ZEND_AST_PROP_ELEM) {
		return node->child[3];
	}
	return node->kind == ZEND_AST_PARAM ? node->child[5] : nullptr;
}

inline bool is_property_hook(const zend_ast *node)
{
	return node != nullptr && node->kind == ZEND_AST_PROPERTY_HOOK;
}

/* The get hook of a declared property, or null. */
inline zend_function *property_get_hook(const zend_property_info *info)
{
	return info->hooks != nullptr ? info->hooks[ZEND_PROPERTY_HOOK_GET] : nullptr;
}

/* A hooked property without a slot: only its hooks give or take values. */
inline bool is_virtual_property(const zend_property_info *info)
{
	return (info->flags & ZEND_ACC_VIRTUAL) != 0;
}

/* The property whose hook a function is, or null. */
inline const zend_property_info *hook_property_of(const zend_function *function)
{
	return function->common.prop_info;
}

/* Whether two declarations are one property (a redeclaration in a child
 * class included), as the engine tells a hook's own property. */
inline bool same_hooked_property(const zend_property_info *first, const zend_property_info *second)
{
	return first->prototype == second->prototype;
}

/* A declared property's slot that a lazy object's initializer still has
 * to fill. */
inline bool slot_awaits_initializer(const zval *slot)
{
	return (Z_PROP_FLAG_P(slot) & IS_PROP_LAZY) != 0;
}

/* Whether some property of the class has a get hook: the engine's lists of
 * an object's properties (get_object_vars(), iteration) call it. */
inline bool class_has_get_hooks(zend_class_entry *ce)
{
	if (ce->num_hooked_props == 0) {
		return false;
	}
	void *entry;
	ZEND_HASH_FOREACH_PTR(&ce->properties_info, entry) {
		if (property_get_hook(static_cast<zend_property_info *>(entry)) != nullptr) {
			return true;
		}
	} ZEND_HASH_FOREACH_END();
	return false;
}

/* Lazy objects (ReflectionClass::newLazyGhost(), newLazyProxy()): one whose
 * initializer has not run yet, and a proxy that has been initialized and
 * hands every property on to its real instance. */
inline bool is_uninitialized_lazy_object(zend_object *object)
{
	return zend_object_is_lazy(object) && !zend_lazy_object_initialized(object);
}

inline bool is_initialized_lazy_proxy(zend_object *object)
{
	return zend_object_is_lazy_proxy(object) && zend_lazy_object_initialized(object);
}

inline bool is_lazy_proxy(zend_object *object)
{
	return zend_object_is_lazy_proxy(object);
}

/* The real instance of an initialized proxy, read from the engine's record
 * of lazy objects without calling zend_lazy_object_init(): that call would
 * initialize an instance that was made lazy again since. The engine keeps
 * the instance as the first member of the record (a union with the
 * initializer) once the proxy is initialized; the engine does not export
 * its own accessor. */
inline zend_object *lazy_proxy_instance(zend_object *proxy)
{
	void *record = zend_hash_index_find_ptr(&EG(lazy_objects_store).infos, proxy->handle);
	return record != nullptr ? *static_cast<zend_object **>(record) : nullptr;
}
#else
#define MLD_LAST_CODE_DECLARATION ZEND_AST_ARROW_FUNC

inline zend_ast *property_hooks_of(zend_ast *)
{
	return nullptr;
}

inline bool is_property_hook(const zend_ast *)
{
	return false;
}

inline zend_function *property_get_hook(const zend_property_info *)
{
	return nullptr;
}

inline bool is_virtual_property(const zend_property_info *)
{
	return false;
}

inline const zend_property_info *hook_property_of(const zend_function *)
{
	return nullptr;
}

inline bool same_hooked_property(const zend_property_info *, const zend_property_info *)
{
	return false;
}

inline bool slot_awaits_initializer(const zval *)
{
	return false;
}

inline bool class_has_get_hooks(zend_class_entry *)
{
	return false;
}

inline bool is_uninitialized_lazy_object(zend_object *)
{
	return false;
}

inline bool is_initialized_lazy_proxy(zend_object *)
{
	return false;
}

inline bool is_lazy_proxy(zend_object *)
{
	return false;
}

inline zend_object *lazy_proxy_instance(zend_object *)
{
	return nullptr;
}
#endif

/* $a{0}: the parser of an engine that still reads it marks the offset; it
 * only parses for the compiler to refuse it. */
inline bool is_brace_offset(const zend_ast *dim)
{
#if MLD_PARSES_BRACE_OFFSETS
	return (dim->attr & ZEND_DIM_ALTERNATIVE_SYNTAX) != 0;
#else
	(void)dim;
	return false;
#endif
}

/* Fills object->properties from the object's slots, as the engine does
 * before it walks them. */
inline void build_property_table(zend_object *object)
{
	MLD_BUILD_PROPERTY_TABLE(object);
}

/* The TypeErrors of a key that no array takes (an array, an object), in
 * writing or reading an element and in isset() or empty(), and of ::class
 * on a value that is no object, worded as the engine words them. */
inline void throw_illegal_offset(const zval *offset)
{
	MLD_THROW_ILLEGAL_OFFSET(offset);
}

inline void throw_illegal_isset_offset(const zval *offset)
{
	MLD_THROW_ILLEGAL_ISSET_OFFSET(offset);
}

inline void throw_class_name_of_non_object(const zval *value)
{
	MLD_THROW_CLASS_NAME_OF_NON_OBJECT(value);
}

/* Start the scanner in PHP code, without an opening tag, as eval does. */
#define MLD_SCANNER_START_IN_SCRIPTING() (LANG_SCNG(yy_state) = yycST_IN_SCRIPTING)

#endif
