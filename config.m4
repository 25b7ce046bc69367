dnl moorlantern_debugger: a live debugger for production PHP, in C++17.

PHP_ARG_ENABLE([moorlantern_debugger],
  [whether to enable the moorlantern_debugger extension],
  [AS_HELP_STRING([--disable-moorlantern_debugger],
    [Disable the moorlantern_debugger extension])],
  [yes])

if test "$PHP_MOORLANTERN_DEBUGGER" != "no"; then
  PHP_REQUIRE_CXX()
  PHP_CXX_COMPILE_STDCXX([17], [mandatory], [MOORLANTERN_DEBUGGER_STDCXX])

  dnl The extension's sources: the one list of them, by folder.
  mld_sources="
    src/moorlantern_debugger.cpp
    src/core/core_module.cpp src/core/array_keys.cpp src/core/request_tables.cpp
    src/core/request_accounting.cpp src/core/file_signature.cpp src/core/injected_breakpoints.cpp src/core/shared_placements.cpp
    src/core/cache_invalidation.cpp src/core/process_memo.cpp src/core/capture_claims.cpp src/core/plain_files.cpp src/core/message_containment.cpp src/core/memory_limit.cpp
    src/statement/statement_module.cpp src/statement/statement_parser.cpp
    src/statement/statement_validator.cpp src/statement/verdict_cache.cpp src/statement/call_arguments.cpp
    src/statement/function_whitelist.cpp src/statement/call_guards.cpp
    src/statement/statement_form.cpp src/statement/direct_evaluation.cpp
    src/statement/read_evaluation.cpp src/statement/safe_reads.cpp
    src/statement/safe_operators.cpp src/statement/scope_evaluation.cpp
    src/breakpoint/breakpoint_registration.cpp src/breakpoint/trigger_gate.cpp src/breakpoint/work_units.cpp
    src/breakpoint/budget_settings.cpp src/breakpoint/breakpoint_status.cpp
    src/ast/injection_hook.cpp
    src/snapshot/snapshot_registry.cpp src/snapshot/snapshot_capture.cpp
    src/snapshot/snapshot_delivery.cpp src/snapshot/snapshot_values.cpp src/snapshot/snapshot_settings.cpp
    src/logpoint/logpoint_registry.cpp src/logpoint/logpoint_firing.cpp"

  dnl The include folders are the extension's own: in a build inside php-src
  dnl they are not added to every other extension's.
  PHP_NEW_EXTENSION([moorlantern_debugger],
    [$mld_sources],
    [$ext_shared], [],
    [-I@ext_srcdir@ -I@ext_srcdir@/src $MOORLANTERN_DEBUGGER_STDCXX -DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 -fvisibility=hidden -fno-exceptions -fno-rtti -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers],
    [cxx])
  dnl Each folder of the list has its own in the build tree, with the .libs
  dnl folder that libtool would otherwise make as the folder's first objects
  dnl compile: two of them at once (make -j) race on it and print an error.
  for mld_folder in `for mld_source in $mld_sources; do dirname $mld_source; done | sort -u`; do
    PHP_ADD_BUILD_DIR([$ext_builddir/$mld_folder $ext_builddir/$mld_folder/.libs])
  done
  dnl Nothing of the C++ runtime library is used (no exceptions, no RTTI, no
  dnl library types): let the linker leave it out, so that loading the module
  dnl does not load it. The module exports get_module alone
  dnl (src/moorlantern_debugger.ver).
  MOORLANTERN_DEBUGGER_SHARED_LIBADD="-Wl,--as-needed -Wl,--version-script=$ext_srcdir/src/moorlantern_debugger.ver $MOORLANTERN_DEBUGGER_SHARED_LIBADD"
  PHP_SUBST([MOORLANTERN_DEBUGGER_SHARED_LIBADD])
fi
