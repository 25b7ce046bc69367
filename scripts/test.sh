#!/usr/bin/env bash
# The whole test run: installs what is missing, builds (or reuses) the
# thread-safe debug engine, builds the extension once per engine and runs
# the .phpt suite on both. Ends with "N passed, N failed, N skipped".
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

engines=$(bash scripts/setup-engines.sh) || { echo "engine setup failed"; echo "0 passed, 1 failed"; exit 1; }
nts_php_config=$(printf '%s\n' "$engines" | sed -n 's/^NTS_PHP_CONFIG=//p')
zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')

# shellcheck source=scripts/suite-functions.sh
. "$root/scripts/suite-functions.sh"

build_ok=1
build_extension nts "$nts_php_config" || build_ok=0
build_extension zts "$zts_prefix/bin/php-config" || build_ok=0
if [ "$build_ok" = 1 ]; then
  run_suite nts "$("$nts_php_config" --php-binary)" /usr/lib/php/20220829/build/run-tests.php
  run_suite zts "$zts_prefix/bin/php" "$zts_prefix/lib/php/build/run-tests.php"
else
  total_failed=$((total_failed + 1))
fi

echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ] && [ "$build_ok" = 1 ]
