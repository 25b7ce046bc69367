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

#if PHP_VERSION_ID < 80200 || PHP_VERSION_ID >= 80300
#error "moorlantern_debugger is built for PHP 8.2"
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

/* Start the scanner in PHP code, without an opening tag, as eval does. */
#define MLD_SCANNER_START_IN_SCRIPTING() (LANG_SCNG(yy_state) = yycST_IN_SCRIPTING)

#endif
