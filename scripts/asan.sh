#!/usr/bin/env bash
# The suite under AddressSanitizer and UndefinedBehaviorSanitizer: builds (or
# reuses) the thread-safe debug engine built with clang and both sanitizers,
# builds the extension with the same flags in build/asan and runs the whole
# .phpt suite with run-tests.php --asan (system allocator, leak check at
# exit). Servers that tests start get the same options; Apache preloads the
# sanitizer runtime. Ends with "N passed, N failed, N skipped" and exits
# non-zero on any failure or sanitizer report.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

engine=$(bash scripts/setup-engines.sh asan) || { echo "engine setup failed"; echo "0 passed, 1 failed"; exit 1; }
prefix=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_PREFIX=//p')
sanitize=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CFLAGS=//p')
runtime=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_RUNTIME=//p')
cc=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CC=//p')
cxx=$(printf '%s\n' "$engine" | sed -n 's/^ASAN_CXX=//p')

# shellcheck source=scripts/suite-functions.sh
. "$root/scripts/suite-functions.sh"

suppressions="$root/scripts/sanitizer-suppressions"
export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.txt"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.txt:print_suppressions=0"
export MLD_SANITIZER_RUNTIME=$runtime

build_ok=1
build_extension asan "$prefix/bin/php-config" CC="$cc" CXX="$cxx" \
  "CFLAGS=-g -O1 $sanitize" "CXXFLAGS=-g -O1 $sanitize" "LDFLAGS=-fsanitize=address,undefined" || build_ok=0
if [ "$build_ok" = 1 ]; then
  run_suite asan "$prefix/bin/php" "$prefix/lib/php/build/run-tests.php" --asan
  # A report that a test's output let through still counts: run-tests.php
  # keeps the output of failed tests only, so look at the whole log too.
  reports=$(grep -cE '(Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$root/build/asan/run-tests.log")
  if [ "$reports" -gt 0 ] && [ "$total_failed" -eq 0 ]; then
    echo "[asan] sanitizer reports in the run's log:"
    grep -E '(Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$root/build/asan/run-tests.log" | head -50
    total_failed=$((total_failed + 1))
  fi
else
  total_failed=$((total_failed + 1))
fi

echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ] && [ "$build_ok" = 1 ]
