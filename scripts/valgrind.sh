#!/usr/bin/env bash
# The whole .phpt suite under valgrind's memcheck, on the release NTS engine
# of PHP $MLD_PHP (default 8.2: Debian's) with the extension built in
# build/valgrind-VERSION: run-tests.php -m, which runs each
# test with USE_ZEND_ALLOC=0 (every allocation goes to malloc, where valgrind
# sees it) and ZEND_DONT_UNLOAD_MODULES=1 (the extension's symbols stay
# readable in the leak report). Child processes and the built-in web server
# that tests start run under valgrind too. A test whose processes reported
# an error or a definitely or indirectly lost block counts as failed, except
# for the engine's and the libraries' own reports in
# scripts/suppressions/valgrind.supp.
# Ends with "N passed, N failed, N skipped"; exits non-zero on any failure.
# MLD_VALGRIND_JOBS sets how many tests run at once (default: the cores).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
engines=$(MLD_PHP=$engine_version bash scripts/setup-engines.sh nts) || { echo "engine setup failed"; echo "0 passed, 1 failed, 0 skipped"; exit 1; }
nts_php_config=$(printf '%s\n' "$engines" | sed -n 's/^NTS_PHP_CONFIG=//p')
name="valgrind-$engine_version"
dir="$root/build/$name"
# Each test is one single-threaded valgrind process (and its children).
test_jobs=${MLD_VALGRIND_JOBS:-$(nproc)}

build_extension "$name" "$nts_php_config" || { echo "0 passed, 1 failed, 0 skipped"; exit 1; }

# run-tests.php calls "valgrind" from the PATH.
mkdir -p "$dir/valgrind-bin"
ln -s "$root/scripts/lib/valgrind-memcheck" "$dir/valgrind-bin/valgrind"
export PATH="$dir/valgrind-bin:$PATH"

# A known leak in a child process (an array that holds a reference to
# itself, which the engine leaves to its allocator at the end of a request)
# must reach the report as run-tests.php reads it: otherwise the run would
# pass without checking anything.
canary="$dir/valgrind-canary.mem"
USE_ZEND_ALLOC=0 valgrind -q --tool=memcheck --trace-children=yes --log-file="$canary" \
  "$("$nts_php_config" --php-binary)" -n -r 'passthru(PHP_BINARY . " -n -r " . escapeshellarg("\$a = [1]; \$a[] = &\$a;"));'
if ! grep -q 'definitely lost' "$canary"; then
  echo "[valgrind] a known leak in a child process was not reported; the run cannot be trusted"
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi

# PCRE's JIT code reads past the end of subject strings by design (in
# 16-byte steps) and has no symbols to suppress it by: the run goes without
# it (the tests' helpers pass pcre.jit on to the processes they start).
started=$(date +%s)
run_suite "$name" "$("$nts_php_config" --php-binary)" "$(engine_run_tests "$nts_php_config")" \
  -m -j"$test_jobs" -d pcre.jit=0
seconds=$(($(date +%s) - started))

# What valgrind said, per test (the whole reports stay in $dir/tests).
for report in $(find "$dir/tests" -name '*.mem' | sort); do
  echo "[valgrind] ${report#"$root/"}:"
  head -60 "$report"
done
echo "[valgrind] the suite took ${seconds} s on PHP $engine_version with $test_jobs tests at a time"

echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
