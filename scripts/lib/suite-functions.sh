# shellcheck shell=bash
# Functions shared by the scripts that build the extension against an engine
# and run the .phpt suite on it (scripts/test.sh, scripts/asan.sh,
# scripts/valgrind.sh; scripts/races.sh and scripts/fuzz.sh build with
# them). Sourced with $root set to the repository; the totals add up over
# run_suite calls.

# shellcheck source=scripts/lib/extension-sources.sh
. "$(dirname "${BASH_SOURCE[0]}")/extension-sources.sh"
# shellcheck source=scripts/lib/engine-versions.sh
. "$(dirname "${BASH_SOURCE[0]}")/engine-versions.sh"

jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8

# Builds the extension for one engine in build/NAME and prepares an
# extension folder holding it and the engine's opcode cache. Further
# arguments go to the extension's configure (compiler, flags).
build_extension() {
  local name=$1 php_config=$2
  shift 2
  local dir="$root/build/$name"
  rm -rf "$dir"
  mkdir -p "$dir/extensions"
  copy_extension_sources "$dir/src" || { echo "[test] copying the sources for $name failed"; return 1; }
  (
    cd "$dir/src" &&
    "$(dirname "$php_config")/$(basename "$php_config" | sed 's/php-config/phpize/')" >"$dir/build.log" 2>&1 &&
    ./configure --with-php-config="$php_config" "$@" >>"$dir/build.log" 2>&1 &&
    make -j"$jobs" >>"$dir/build.log" 2>&1
  ) || { echo "[test] building for $name failed:"; tail -30 "$dir/build.log"; return 1; }
  ln -s "$dir/src/modules/moorlantern_debugger.so" "$dir/extensions/moorlantern_debugger.so"
  local engine_extensions
  engine_extensions=$("$php_config" --extension-dir)
  ln -s "$engine_extensions/opcache.so" "$dir/extensions/opcache.so"
  # APCu, where the engine has it, for the agent's once-a-second check.
  [ -f "$engine_extensions/apcu.so" ] && ln -s "$engine_extensions/apcu.so" "$dir/extensions/apcu.so"
  # The redis extension (Debian's php8.2-redis, which needs igbinary) for the fleet tests' servers.
  if [ -f "$engine_extensions/redis.so" ] && [ -f "$engine_extensions/igbinary.so" ]; then
    ln -s "$engine_extensions/igbinary.so" "$dir/extensions/igbinary.so"
    ln -s "$engine_extensions/redis.so" "$dir/extensions/redis.so"
  fi
  echo "[test] built the extension for $name"
}

# The engine's own run-tests.php: beside its extensions in Debian's
# development files (/usr/lib/php/20220829/build), in lib/php/build of an
# engine built from source.
engine_run_tests() {
  local php_config=$1 script
  for script in "$("$php_config" --extension-dir)/build/run-tests.php" \
                "$("$php_config" --prefix)/lib/php/build/run-tests.php"; do
    [ -f "$script" ] && { echo "$script"; return 0; }
  done
  echo "[test] no run-tests.php for $php_config" >&2
  return 1
}

# The one engine version a reliability run takes (MLD_PHP, default 8.2), in
# $engine_version; exits on a version the table lacks or on several.
choose_one_engine_version() {
  local chosen=()
  mapfile -t chosen < <(chosen_engine_versions 8.2)
  [ ${#chosen[@]} = 1 ] || { echo "MLD_PHP must name one engine version (one of: $(engine_version_list | tr '\n' ' '))"; exit 2; }
  engine_version=${chosen[0]}
}

# Runs a command as the reaper of all its descendants, writing its wall,
# user and system seconds, theirs included, into FILE: run-tests.php does not
# wait for its workers, whose time would otherwise be lost to the shell's
# count. Without python3 the command runs as it is.
with_descendants_timed() {
  local file=$1
  shift
  if command -v python3 >/dev/null; then
    python3 "$(dirname "${BASH_SOURCE[0]}")/transparency/cpu-time.py" "$file" "$@"
  else
    "$@"
  fi
}

# The CPU seconds (user and system) of this shell's children that have
# ended, and of the descendants they waited for.
children_cpu_seconds() {
  awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.1f\n", ($14 + $15) / tick }' "/proc/$$/stat"
}

# Times a step: step_start before it, step_end NAME after it prints and
# keeps (in $step_times) its wall and CPU seconds.
step_wall=0 step_cpu=0 step_times=""
step_start() { step_wall=$(date +%s.%N) step_cpu=$(children_cpu_seconds); }
step_end() {
  local line
  line=$(awk -v name="$1" -v w0="$step_wall" -v w1="$(date +%s.%N)" -v c0="$step_cpu" -v c1="$(children_cpu_seconds)" \
    'BEGIN { printf "%-24s %7.0f s wall %8.0f s CPU", name, w1 - w0, c1 - c0 }')
  echo "[time] $line"
  step_times+="$line"$'\n'
}

total_passed=0 total_failed=0 total_skipped=0

# Runs the suite with one engine's own run-tests.php in build/NAME, its
# report in build/NAME/run-tests.log. Further arguments go to run-tests.php.
run_tests() {
  local name=$1 php=$2 runner=$3
  shift 3
  local dir="$root/build/$name"
  mkdir -p "$dir"
  copy_test_folders "$dir" || { echo "[test] copying the tests for $name failed"; return 1; }
  echo "[test] running the suite on $name ($("$php" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";'))"
  NO_COLOR=1 TEST_PHP_EXECUTABLE="$php" with_descendants_timed "$dir/run-tests.times" "$php" -n "$runner" -n -q -j"$jobs" --no-progress --show-diff "$@" \
    -d extension_dir="$dir/extensions" "$dir/tests" >"$dir/run-tests.log" 2>&1
}

# Runs the suite (as run_tests) and adds up its results.
run_suite() {
  local name=$1
  local dir="$root/build/$name"
  run_tests "$@"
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
