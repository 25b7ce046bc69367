#!/usr/bin/env bash
# The suite under AddressSanitizer and UndefinedBehaviorSanitizer: builds (or
# reuses) the thread-safe debug engine built with clang and both sanitizers,
# builds the extension with the same flags and runs the whole
# .phpt suite with run-tests.php --asan (system allocator, leak check at
# exit), then once more with the opcode cache's JIT on everywhere, where only
# sanitizer reports count. Servers that tests start get the same options;
# Apache preloads the sanitizer runtime. MLD_PHP chooses the engine version
# (default 8.2); the builds go to build/asan-VERSION and
# build/asan-jit-VERSION. Ends with "N passed, N failed,
# N skipped" (of the first pass, plus one failure per report in the second)
# and exits non-zero on any failure or sanitizer report.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
engine=$(MLD_PHP=$engine_version bash scripts/setup-engines.sh asan) || { echo "engine setup failed"; echo "0 passed, 1 failed"; exit 1; }
prefix=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_PREFIX=//p')
sanitize=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CFLAGS=//p')
runtime=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_RUNTIME=//p')
cc=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CC=//p')
cxx=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CXX=//p')
name="asan-$engine_version" jit_name="asan-jit-$engine_version"

suppressions="$root/scripts/suppressions"
export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
# Beyond the defaults: uses of stack memory after its function returned,
# string functions reading past the terminator, and start-up order.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.txt"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.txt:print_suppressions=0"
export MLD_SANITIZER_RUNTIME=$runtime
# Frames under ASan are several times their usual size: the engine's own
# recursion (destroying an array nested 10000 levels deep, say) needs a
# stack to match.
ulimit -s 32768 2>/dev/null || ulimit -s unlimited 2>/dev/null || true

build_ok=1
# The extension also checks float division by zero (its time budget divides)
# and the bounds of its local arrays, which -fsanitize=undefined leaves out.
sanitize="$sanitize -fsanitize=float-divide-by-zero,local-bounds"
build_extension "$name" "$prefix/bin/php-config" CC="$cc" CXX="$cxx" \
  "CFLAGS=-g -O1 $sanitize" "CXXFLAGS=-g -O1 $sanitize" "LDFLAGS=-fsanitize=address,undefined" || build_ok=0
reports='(Address|Leak|UndefinedBehavior)Sanitizer|runtime error:'
if [ "$build_ok" = 1 ]; then
  run_suite "$name" "$prefix/bin/php" "$prefix/lib/php/build/run-tests.php" --asan
  # A report that a test's output let through still counts: run-tests.php
  # keeps the output of failed tests only, so look at the whole log too.
  if [ "$total_failed" -eq 0 ] && grep -qE "$reports" "$root/build/$name/run-tests.log"; then
    echo "[asan] sanitizer reports in the run's log:"
    grep -E "$reports" "$root/build/$name/run-tests.log" | head -50
    total_failed=$((total_failed + 1))
  fi

  # The suite once more with the opcode cache, its optimizer and its tracing
  # JIT on in every test. The optimizer drops variables that are not used
  # again, which some tests look at, so here only sanitizer reports count:
  # each test whose output has one is a failure.
  rm -rf "$root/build/$jit_name"
  mkdir -p "$root/build/$jit_name"
  ln -s "../$name/extensions" "$root/build/$jit_name/extensions"
  run_tests "$jit_name" "$prefix/bin/php" "$prefix/lib/php/build/run-tests.php" --asan \
    -d zend_extension=opcache.so -d opcache.enable_cli=1 -d opcache.protect_memory=1 \
    -d opcache.jit=tracing -d opcache.jit_buffer_size=16M
  found=$(grep -lE "$reports" "$root/build/$jit_name"/tests/*/*.out 2>/dev/null)
  if ! grep -q '^Tests passed' "$root/build/$jit_name/run-tests.log"; then
    echo "[asan] run-tests.php with the JIT did not finish:"
    tail -30 "$root/build/$jit_name/run-tests.log"
    total_failed=$((total_failed + 1))
  elif [ -n "$found" ]; then
    echo "[asan] sanitizer reports with the JIT:"
    for out in $found; do
      echo "  ${out#"$root/build/$jit_name/"}"
      grep -m3 -E "$reports" "$out" | sed 's/^/    /'
    done
    total_failed=$((total_failed + $(printf '%s\n' "$found" | wc -l)))
  else
    echo "[asan] with the JIT: no sanitizer report in $(grep -cE '^(PASS|FAIL|SKIP) ' "$root/build/$jit_name/run-tests.log") tests"
  fi
else
  total_failed=$((total_failed + 1))
fi

echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ] && [ "$build_ok" = 1 ]
