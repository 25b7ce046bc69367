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

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8

# Builds the extension for one engine in build/NAME and prepares an
# extension folder holding it and the engine's opcode cache.
build_extension() {
  local name=$1 php_config=$2
  local dir="$root/build/$name"
  rm -rf "$dir"
  mkdir -p "$dir/src" "$dir/extensions"
  cp -r config.m4 core ast snapshot logpoint "$dir/src/"
  (
    cd "$dir/src" &&
    "$(dirname "$php_config")/$(basename "$php_config" | sed 's/php-config/phpize/')" >"$dir/build.log" 2>&1 &&
    ./configure --with-php-config="$php_config" >>"$dir/build.log" 2>&1 &&
    make -j"$jobs" >>"$dir/build.log" 2>&1
  ) || { echo "[test] building for $name failed:"; tail -30 "$dir/build.log"; return 1; }
  ln -s "$dir/src/modules/moorlantern_debugger.so" "$dir/extensions/moorlantern_debugger.so"
  local engine_extensions
  engine_extensions=$("$php_config" --extension-dir)
  ln -s "$engine_extensions/opcache.so" "$dir/extensions/opcache.so"
  # APCu, where the engine has it, for the agent's once-a-second check.
  [ -f "$engine_extensions/apcu.so" ] && ln -s "$engine_extensions/apcu.so" "$dir/extensions/apcu.so"
  echo "[test] built the extension for $name"
}

total_passed=0 total_failed=0 total_skipped=0

# Runs the suite with one engine's own run-tests.php and adds up its results.
run_suite() {
  local name=$1 php=$2 runner=$3
  local dir="$root/build/$name"
  rm -rf "$dir/tests" "$dir/agent" "$dir/demo"
  # The agent's and the demo's tests reach ../../agent and ../../demo.
  cp -r tests agent demo "$dir/"
  echo "[test] running the suite on $name ($("$php" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";'))"
  NO_COLOR=1 TEST_PHP_EXECUTABLE="$php" "$php" -n "$runner" -n -q -j"$jobs" --no-progress --show-diff \
    -d extension_dir="$dir/extensions" "$dir/tests" >"$dir/run-tests.log" 2>&1
  local passed failed skipped
  passed=$(grep -cE '^PASS ' "$dir/run-tests.log")
  skipped=$(grep -cE '^SKIP ' "$dir/run-tests.log")
  failed=$(grep -cE '^(FAIL|BORK|LEAK|WARN|XLEAK) ' "$dir/run-tests.log")
  if ! grep -q '^Tests passed' "$dir/run-tests.log"; then
    failed=$((failed + 1))
    echo "[test] run-tests.php on $name did not finish:"
    tail -30 "$dir/run-tests.log"
  fi
  if [ "$failed" -gt 0 ]; then
    grep -E '^(FAIL|BORK|LEAK|WARN|XLEAK) ' "$dir/run-tests.log"
    sed -n '/^=* *DIFF/,/^=* *DONE/p' "$dir/run-tests.log" | head -200
  fi
  echo "[test] $name: $passed passed, $failed failed, $skipped skipped"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
}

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
