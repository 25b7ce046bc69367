dnl moorlantern_debugger: a live debugger for production PHP, in C++17.

PHP_ARG_ENABLE([moorlantern_debugger],
  [whether to enable the moorlantern_debugger extension],
  [AS_HELP_STRING([--disable-moorlantern_debugger],
    [Disable the moorlantern_debugger extension])],
  [yes])

if test "$PHP_MOORLANTERN_DEBUGGER" != "no"; then
  PHP_REQUIRE_CXX()
  PHP_CXX_COMPILE_STDCXX([17], [mandatory], [MOORLANTERN_DEBUGGER_STDCXX])

  mld_core_sources="src/core/module.cpp src/core/request_tables.cpp src/core/settings.cpp src/core/request_accounting.cpp src/core/cache_invalidation.cpp src/core/trigger_gate.cpp src/core/compiled_code.cpp src/core/direct_evaluation.cpp src/core/array_keys.cpp"
  mld_ast_sources="src/ast/ast_module.cpp src/ast/function_whitelist.cpp src/ast/statement_validator.cpp src/ast/call_arguments.cpp src/ast/injected_breakpoints.cpp src/ast/injection_hook.cpp"
  mld_snapshot_sources="src/snapshot/snapshot_registry.cpp src/snapshot/snapshot_capture.cpp src/snapshot/snapshot_delivery.cpp"
  mld_logpoint_sources="src/logpoint/logpoint_registry.cpp src/logpoint/logpoint_firing.cpp"

  PHP_NEW_EXTENSION([moorlantern_debugger],
    [$mld_core_sources $mld_ast_sources $mld_snapshot_sources $mld_logpoint_sources],
    [$ext_shared], [],
    [$MOORLANTERN_DEBUGGER_STDCXX -DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 -fno-exceptions -fno-rtti -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers],
    [cxx])
  PHP_ADD_INCLUDE([$ext_srcdir/src])
  PHP_ADD_BUILD_DIR([$ext_builddir/src/core $ext_builddir/src/ast $ext_builddir/src/snapshot $ext_builddir/src/logpoint])
  dnl Nothing of the C++ runtime library is used (no exceptions, no RTTI, no
  dnl library types): let the linker leave it out, so that loading the module
  dnl does not load it.
  MOORLANTERN_DEBUGGER_SHARED_LIBADD="-Wl,--as-needed $MOORLANTERN_DEBUGGER_SHARED_LIBADD"
  PHP_SUBST([MOORLANTERN_DEBUGGER_SHARED_LIBADD])
fi
