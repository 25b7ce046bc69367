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
 * between them is named here, and the rest of the code asks these names.
 * Supporting another version is another entry. */
#if PHP_VERSION_ID >= 80200 && PHP_VERSION_ID < 80300
/* $a{0} still parses (to be refused by the compiler), marked on the node. */
#define MLD_PARSES_BRACE_OFFSETS 1
/* exit and die are a syntax node of their own. */
#define MLD_EXIT_IS_A_FUNCTION 0
/* The table of an object's properties is built by a function that returns
 * nothing. */
#define MLD_BUILD_PROPERTY_TABLE(object) rebuild_object_properties(object)
#elif PHP_VERSION_ID >= 80400 && PHP_VERSION_ID < 80500
#define MLD_PARSES_BRACE_OFFSETS 0
/* exit() and die() parse as calls of the function exit. */
#define MLD_EXIT_IS_A_FUNCTION 1
/* ... and by one that returns it (without initializing a lazy object). */
#define MLD_BUILD_PROPERTY_TABLE(object) ((void)rebuild_object_properties_internal(object))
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

/* Start the scanner in PHP code, without an opening tag, as eval does. */
#define MLD_SCANNER_START_IN_SCRIPTING() (LANG_SCNG(yy_state) = yycST_IN_SCRIPTING)

#endif
