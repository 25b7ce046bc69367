/* The extension as php-src's build sees it: the module entry, the version
 * and the pointer that a static build's list of modules refers to. Plain C,
 * so that php-src's own C files can include it. */
#ifndef PHP_MOORLANTERN_DEBUGGER_H
#define PHP_MOORLANTERN_DEBUGGER_H

#define PHP_MOORLANTERN_DEBUGGER_EXTNAME "moorlantern_debugger"
#define PHP_MOORLANTERN_DEBUGGER_VERSION "0.2.0"

#ifdef __cplusplus
extern "C" {
#endif
extern zend_module_entry moorlantern_debugger_module_entry;
#ifdef __cplusplus
}
#endif
#define phpext_moorlantern_debugger_ptr &moorlantern_debugger_module_entry

#endif
