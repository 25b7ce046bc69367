#!/usr/bin/env bash
# The whole test run: installs what is missing, builds (or reuses) the
# thread-safe debug engine, builds the extension once per engine and runs
# the .phpt suite on both; then the tests of the repository's tooling, the
# formatting check (scripts/check-format.sh), the check that the argument
# information is what the stub generates, and the checks of both builds
# (no error or warning, one exported symbol), a few seconds each, and
# the reliability runs that take a minute or two each (the suite under
# valgrind and under the sanitizers, the thread-race run, the soak, a
# short fuzzing run and a part of the transparency run), each counted as
# one test. MLD_SUITE_ONLY=1 leaves the
# reliability runs out. Ends with "N passed, N failed, N skipped".
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
mapfile -t test_versions < <(chosen_engine_versions all)
[ ${#test_versions[@]} -gt 0 ] || { echo "0 passed, 1 failed"; exit 2; }

# Per version: its engines, the extension built for each, the suite on each.
declare -A built=()
for v in "${test_versions[@]}"; do
  step_start
  if ! engines=$(MLD_PHP=$v bash scripts/setup-engines.sh); then
    echo "[test] engine setup for PHP $v failed"
    total_failed=$((total_failed + 1))
    continue
  fi
  step_end "engines-$v"
  nts_php_config=$(printf '%s\n' "$engines" | sed -n 's/^NTS_PHP_CONFIG=//p')
  zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')
  for kind in nts zts; do
    php_config=$nts_php_config
    [ "$kind" = zts ] && php_config="$zts_prefix/bin/php-config"
    step_start
    if build_extension "$kind-$v" "$php_config"; then
      built[$kind-$v]=1
      step_end "build-$kind-$v"
      step_start
      run_suite "$kind-$v" "$("$php_config" --php-binary)" "$(engine_run_tests "$php_config")"
      step_end "suite-$kind-$v"
    else
      total_failed=$((total_failed + 1))
    fi
  done
done

# One stage counted as one test: its own summary line is shown; on a
# failure, the end of its output (all of it is in build/NAME.log).
run_stage() {
  local name=$1
  shift
  mkdir -p "$root/build"
  echo "[test] $name: $*"
  step_start
  if with_descendants_timed "$root/build/$name.times" "$@" >"$root/build/$name.log" 2>&1; then
    total_passed=$((total_passed + 1))
    echo "[test] $name passed: $(tail -1 "$root/build/$name.log")"
  else
    total_failed=$((total_failed + 1))
    echo "[test] $name FAILED:"
    tail -40 "$root/build/$name.log"
  fi
  step_end "$name"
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
for name in $(printf '%s\n' "${!built[@]}" | sort); do
  run_stage "build-$name" bash scripts/lib/check-build.sh "$root/build/$name"
done

if [ "${MLD_SUITE_ONLY:-0}" != 1 ]; then
  for v in "${test_versions[@]}"; do
    [ -n "${built[nts-$v]:-}" ] && [ -n "${built[zts-$v]:-}" ] || continue
    export MLD_PHP=$v
    run_stage "valgrind-$v" bash scripts/valgrind.sh
    run_stage "asan-$v" bash scripts/asan.sh
    run_stage "races-$v" bash scripts/races.sh
    run_stage "soak-$v" bash scripts/soak.sh
    run_stage "fuzz-$v" env FUZZ_SECONDS=60 FUZZ_SEED=777 bash scripts/fuzz.sh
    # A part of the transparency run: the debug engine with the JIT, two of
    # the engine's test folders; scripts/transparency.sh alone runs it all.
    run_stage "transparency-$v" bash scripts/transparency.sh --prebuilt --engines=zts --cache=jit \
      --tests=tests/lang,tests/classes
  done
  unset MLD_PHP
fi

printf '%s' "$step_times" >"$root/build/times.txt"
echo "[time] each step's wall and CPU seconds are in build/times.txt"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
