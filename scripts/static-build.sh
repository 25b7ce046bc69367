#!/usr/bin/env bash
# Builds PHP with the extension compiled in (a static build inside php-src,
# from the engine source that scripts/setup-engines.sh fetched), checks that
# the engine lists the module, and runs the .phpt tests that need no other
# extension with that engine. Ends with "N passed, N failed, N skipped".
# Not part of the test command: it builds a whole (small) engine, a few
# minutes on many cores. MLD_JOBS caps the build's parallel jobs; MLD_PHP
# chooses the engine version (default 8.2).
#
#   bash scripts/static-build.sh
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/extension-sources.sh
. "$root/scripts/lib/extension-sources.sh"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
MLD_PHP=$engine_version bash scripts/setup-engines.sh >/dev/null || { echo "[static] engine setup failed"; echo "0 passed, 1 failed"; exit 1; }
cache_root=${MOORLANTERN_CACHE:-/var/cache/moorlantern_debugger}
tarball=$(ls -t "$cache_root/src/php${engine_version}"_*.orig.tar.xz 2>/dev/null | head -1)
[ -n "$tarball" ] || { echo "[static] no engine source in $cache_root/src"; echo "0 passed, 1 failed"; exit 1; }

dir="$root/build/static-$engine_version"
rm -rf "$dir"
mkdir -p "$dir/php"
echo "[static] unpacking $(basename "$tarball")"
tar -xJf "$tarball" -C "$dir/php" --strip-components=1
copy_extension_sources "$dir/php/ext/moorlantern_debugger" || { echo "0 passed, 1 failed"; exit 1; }

cd "$dir/php"
jobs=${MLD_JOBS:-$(nproc)}
echo "[static] configuring and building PHP with the extension compiled in ($jobs jobs)"
if ! { ./buildconf --force && ./configure --disable-all --disable-cgi --disable-phpdbg --enable-tokenizer \
         --enable-moorlantern_debugger && make -j"$jobs"; } >"$dir/build.log" 2>&1; then
  tail -30 "$dir/build.log"
  echo "0 passed, 1 failed"
  exit 1
fi
php="$dir/php/sapi/cli/php"

# The build itself counts as one test: the engine lists the module and the
# compiler said nothing about our sources.
build_ok=1
if ! "$php" -n -m | grep -qx moorlantern_debugger; then
  echo "[static] the engine does not list the module"
  build_ok=0
fi
if grep -nE '(^|/)ext/moorlantern_debugger/src/[a-z_/]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' "$dir/build.log"; then
  echo "[static] the compiler warned about our sources"
  build_ok=0
fi

# The parts' tests; the agent's, the compile hook's and the core's need the
# opcode cache, APCu or a server, which this engine leaves out.
cp -r "$root/tests" "$dir/tests"
NO_COLOR=1 TEST_PHP_EXECUTABLE="$php" "$php" -n run-tests.php -n -q --no-progress --show-diff \
  "$dir/tests/statement" "$dir/tests/breakpoint" "$dir/tests/snapshot" "$dir/tests/logpoint" \
  >"$dir/run-tests.log" 2>&1
passed=$(grep -cE '^PASS ' "$dir/run-tests.log")
skipped=$(grep -cE '^SKIP ' "$dir/run-tests.log")
test_failed=$(grep -cE '^(FAIL|BORK|LEAK|WARN) ' "$dir/run-tests.log")
grep -q '^Tests passed' "$dir/run-tests.log" || test_failed=$((test_failed + 1))
if [ "$test_failed" -gt 0 ]; then
  grep -E '^(FAIL|BORK|LEAK|WARN) ' "$dir/run-tests.log"
  sed -n '/^=* *DIFF/,/^=* *DONE/p' "$dir/run-tests.log" | head -100
fi
echo "[static] $php: the module compiled in; the tests in $dir/run-tests.log"
echo "$((passed + build_ok)) passed, $((test_failed + 1 - build_ok)) failed, $skipped skipped"
[ "$test_failed" -eq 0 ] && [ "$build_ok" -eq 1 ]
