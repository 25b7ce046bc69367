# Shared by the test command and the valgrind run (sourced, not run):
# builds the extension for one engine in build/NAME and runs the .phpt suite
# there. Expects $root (the repository) and $jobs (make's job count).

# Builds the extension for one engine in build/NAME and prepares an
# extension folder holding it and the engine's opcode cache.
build_extension() {
  local name=$1 php_config=$2
  local dir="$root/build/$name"
  rm -rf "$dir"
  mkdir -p "$dir/src" "$dir/extensions"
  cp -r "$root/config.m4" "$root/core" "$root/ast" "$root/snapshot" "$root/logpoint" "$dir/src/"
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

# Runs the suite with one engine's own run-tests.php in build/NAME and sets
# suite_passed, suite_failed and suite_skipped. Further arguments go to
# run-tests.php (-m, say); the log is build/NAME/LOG_NAME.
run_suite() {
  local name=$1 php=$2 runner=$3 log_name=$4
  shift 4
  local dir="$root/build/$name" log
  log="$dir/$log_name"
  rm -rf "$dir/tests" "$dir/agent" "$dir/demo"
  # The agent's and the demo's tests reach ../../agent and ../../demo.
  cp -r "$root/tests" "$root/agent" "$root/demo" "$dir/"
  echo "[test] running the suite on $name ($("$php" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";'))"
  NO_COLOR=1 TEST_PHP_EXECUTABLE="$php" "$php" -n "$runner" -n -q --no-progress --show-diff "$@" \
    -d extension_dir="$dir/extensions" "$dir/tests" >"$log" 2>&1
  suite_passed=$(grep -cE '^PASS ' "$log")
  suite_skipped=$(grep -cE '^SKIP ' "$log")
  suite_failed=$(grep -cE '^(FAIL|BORK|LEAK|WARN|XLEAK) ' "$log")
  if ! grep -q '^Tests passed' "$log"; then
    suite_failed=$((suite_failed + 1))
    echo "[test] run-tests.php on $name did not finish:"
    tail -30 "$log"
  fi
  if [ "$suite_failed" -gt 0 ]; then
    grep -E '^(FAIL|BORK|LEAK|WARN|XLEAK) ' "$log"
    sed -n '/^=* *DIFF/,/^=* *DONE/p' "$log" | head -200
  fi
  echo "[test] $name: $suite_passed passed, $suite_failed failed, $suite_skipped skipped"
}
