#!/usr/bin/env bash
# The way any extension is tested: phpize, configure, make and make test in a
# copy of the sources, with an engine's own tools (Debian's PHP 8.2 unless
# PHP_CONFIG is given). make test loads this extension alone, from the build's
# modules folder: a test that needs the opcode cache or another extension
# must be skipped there, not fail, and none may pass on a retry.
# Ends with one line: "[make-test] passed: ..." or what went wrong.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
php_config=${1:-php-config8.2}
phpize=$(dirname "$(command -v "$php_config")")/$(basename "$php_config" | sed 's/php-config/phpize/')

# shellcheck source=scripts/lib/extension-sources.sh
. "$root/scripts/lib/extension-sources.sh"

dir="$root/build/make-test"
rm -rf "$dir"
copy_extension_sources "$dir" || { echo "[make-test] copying the sources failed"; exit 1; }
copy_test_folders "$dir" || { echo "[make-test] copying the tests failed"; exit 1; }
cd "$dir" || exit 1

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
if ! { "$phpize" && ./configure --with-php-config="$php_config" && make -j"$jobs"; } >build.log 2>&1; then
  tail -30 build.log
  echo "[make-test] building with $php_config failed"
  exit 1
fi

NO_INTERACTION=1 NO_COLOR=1 TEST_PHP_ARGS=--no-progress make test >test.log 2>&1
status=$?
problems=$(grep -E '^(FAIL|BORK|LEAK|WARN|XLEAK) ' test.log)
passed=$(grep -cE '^PASS ' test.log)
skipped=$(grep -cE '^SKIP ' test.log)
if [ "$status" -ne 0 ] || [ -n "$problems" ] || ! grep -q '^Tests passed' test.log || [ "$passed" -eq 0 ]; then
  printf '%s\n' "$problems"
  sed -n '/^=* *DIFF/,/^=* *DONE/p' test.log | head -100
  tail -20 test.log
  echo "[make-test] make test failed (exit $status; the report is in ${dir#"$root/"}/test.log)"
  exit 1
fi
echo "[make-test] passed: $passed tests passed, $skipped skipped (needing what make test does not load)"
