#!/usr/bin/env bash
# The whole test run: installs what is missing, builds (or reuses) the
# thread-safe debug engine, builds the extension once per engine and runs
# the .phpt suite on both; then the tests of the repository's tooling, the
# formatting check (scripts/check-format.sh), the check that the argument
# information is what the stub generates, and the checks of both builds
# (no error or warning, one exported symbol) and make test of a copy of the
# sources with Debian's PHP 8.2, a few seconds each, and
# the reliability runs that take a minute or two each (the suite under
# valgrind and under the sanitizers, the thread-race run, the soak, a
# short fuzzing run and a part of the transparency run), each counted as
# one test. MLD_SUITE_ONLY=1 leaves the
# reliability runs out. Ends with "N passed, N failed, N skipped".
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

engines=$(bash scripts/setup-engines.sh) || { echo "engine setup failed"; echo "0 passed, 1 failed"; exit 1; }
nts_php_config=$(printf '%s\n' "$engines" | sed -n 's/^NTS_PHP_CONFIG=//p')
zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"

build_ok=1
build_extension nts "$nts_php_config" || build_ok=0
build_extension zts "$zts_prefix/bin/php-config" || build_ok=0
if [ "$build_ok" = 1 ]; then
  run_suite nts "$("$nts_php_config" --php-binary)" /usr/lib/php/20220829/build/run-tests.php
  run_suite zts "$zts_prefix/bin/php" "$zts_prefix/lib/php/build/run-tests.php"
else
  total_failed=$((total_failed + 1))
fi

# One stage counted as one test: its own summary line is shown; on a
# failure, the end of its output (all of it is in build/NAME.log).
run_stage() {
  local name=$1
  shift
  mkdir -p "$root/build"
  echo "[test] $name: $*"
  if "$@" >"$root/build/$name.log" 2>&1; then
    total_passed=$((total_passed + 1))
    echo "[test] $name passed: $(tail -1 "$root/build/$name.log")"
  else
    total_failed=$((total_failed + 1))
    echo "[test] $name FAILED:"
    tail -40 "$root/build/$name.log"
  fi
}

# The tooling tests and the format check use clang-format.
if ! command -v clang-format >/dev/null; then
  echo "[test] installing clang-format"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends clang-format >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends clang-format >/dev/null 2>&1; } ||
    echo "[test] clang-format could not be installed"
fi
run_stage tooling bash scripts/lib/tooling-tests.sh
run_stage format bash scripts/check-format.sh
run_stage arginfo bash scripts/lib/check-arginfo.sh
# phpize, configure, make and make test in a copy, as any extension is tested.
run_stage make-test bash scripts/lib/check-make-test.sh
if [ "$build_ok" = 1 ]; then
  run_stage build-nts bash scripts/lib/check-build.sh "$root/build/nts"
  run_stage build-zts bash scripts/lib/check-build.sh "$root/build/zts"
fi

if [ "$build_ok" = 1 ] && [ "${MLD_SUITE_ONLY:-0}" != 1 ]; then
  run_stage valgrind bash scripts/valgrind.sh
  run_stage asan bash scripts/asan.sh
  run_stage races bash scripts/races.sh
  run_stage soak bash scripts/soak.sh
  run_stage fuzz env FUZZ_SECONDS=60 FUZZ_SEED=777 bash scripts/fuzz.sh
  # A part of the transparency run: the debug engine with the JIT, two of
  # the engine's test folders; scripts/transparency.sh alone runs it all.
  run_stage transparency bash scripts/transparency.sh --prebuilt --engines=zts --cache=jit \
    --tests=tests/lang,tests/classes
fi

echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ] && [ "$build_ok" = 1 ]
