#!/usr/bin/env bash
# The whole test run: installs what is missing, builds (or reuses) the
# engines of every version (scripts/setup-engines.sh), builds the extension
# for each of the four engines (8.2 and 8.4, NTS release and ZTS debug) and
# runs the .phpt suite on each; then the tests of the repository's tooling,
# the formatting check (scripts/check-format.sh), the check that the
# argument information is what the stub generates, and the checks of each
# build (no error or warning, one exported symbol) and make test of a copy
# of the sources with Debian's PHP 8.2, a few seconds each, the web
# console's browser tests (scripts/lib/console-tests.sh), and
# the reliability runs that scripts/lib/reliability-runs.sh gives the test
# command (the others are scripts/reliability.sh's), each counted as one
# test. MLD_PHP (8.2, 8.4 or a list; default every version) limits it to the
# engines of those versions; MLD_SUITE_ONLY=1 leaves the reliability runs
# out. Prints each step's wall and CPU seconds, kept in build/times.txt.
# Ends with "N passed, N failed, N skipped".
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
# shellcheck source=scripts/lib/reliability-runs.sh
. "$root/scripts/lib/reliability-runs.sh"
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
      step_end "extension-$kind-$v"
      step_start
      run_suite "$kind-$v" "$("$php_config" --php-binary)" "$(engine_run_tests "$php_config")"
      step_end "suite-$kind-$v"
    else
      total_failed=$((total_failed + 1))
    fi
  done
done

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
for name in $(printf '%s\n' "${!built[@]}" | sort); do
  run_stage "build-$name" bash scripts/lib/check-build.sh "$root/build/$name"
done
# The web console in a browser, with the extension built for Debian's PHP 8.2.
if [ -n "${built[nts-8.2]:-}" ]; then
  run_stage console bash scripts/lib/console-tests.sh "$root/build/nts-8.2/extensions/moorlantern_debugger.so"
fi

if [ "${MLD_SUITE_ONLY:-0}" != 1 ]; then
  for v in "${test_versions[@]}"; do
    [ -n "${built[nts-$v]:-}" ] && [ -n "${built[zts-$v]:-}" ] || continue
    run_reliability_runs test-command "$v"
  done
fi

printf '%s' "$step_times" >"$root/build/times.txt"
echo "[time] each step's wall and CPU seconds are in build/times.txt"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
