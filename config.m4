dnl moorlantern_debugger: a live debugger for production PHP, in C++17.

PHP_ARG_ENABLE([moorlantern_debugger],
  [whether to enable the moorlantern_debugger extension],
  [AS_HELP_STRING([--disable-moorlantern_debugger],
    [Disable the moorlantern_debugger extension])],
  [yes])

if test "$PHP_MOORLANTERN_DEBUGGER" != "no"; then
  PHP_REQUIRE_CXX()
  PHP_CXX_COMPILE_STDCXX([17], [mandatory], [MOORLANTERN_DEBUGGER_STDCXX])

  mld_core_sources="core/module.cpp core/request_tables.cpp core/settings.cpp core/request_accounting.cpp core/cache_invalidation.cpp core/trigger_gate.cpp core/compiled_code.cpp core/direct_evaluation.cpp core/array_keys.cpp"
  mld_ast_sources="ast/ast_module.cpp ast/function_whitelist.cpp ast/statement_validator.cpp ast/call_arguments.cpp ast/injected_breakpoints.cpp ast/injection_hook.cpp"
  mld_snapshot_sources="snapshot/snapshot_registry.cpp snapshot/snapshot_capture.cpp snapshot/snapshot_delivery.cpp"
  mld_logpoint_sources="logpoint/logpoint_registry.cpp logpoint/logpoint_firing.cpp"

  PHP_NEW_EXTENSION([moorlantern_debugger],
    [$mld_core_sources $mld_ast_sources $mld_snapshot_sources $mld_logpoint_sources],
    [$ext_shared], [],
    [$MOORLANTERN_DEBUGGER_STDCXX -DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 -fno-exceptions -fno-rtti -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers],
    [cxx])
  PHP_ADD_INCLUDE([$ext_srcdir])
  PHP_ADD_BUILD_DIR([$ext_builddir/core $ext_builddir/ast $ext_builddir/snapshot $ext_builddir/logpoint])
  dnl Nothing of the C++ runtime library is used (no exceptions, no RTTI, no
  dnl library types): let the linker leave it out, so that loading the module
  dnl does not load it.
  MOORLANTERN_DEBUGGER_SHARED_LIBADD="-Wl,--as-needed $MOORLANTERN_DEBUGGER_SHARED_LIBADD"
  PHP_SUBST([MOORLANTERN_DEBUGGER_SHARED_LIBADD])
fi
