# shellcheck shell=bash
# The steps of the transparency run (scripts/transparency.sh), which sources
# this with $root, $lib, $work, $results, $lines, $max_time, $max_memory,
# $run_jobs, $dir_list, $engine_php, $engine_ext_dir and $pass_list set.

# Unpacks the source's run-tests.php and the test folders into DEST, unless
# DEST already holds those of the same tarball. ext/standard/tests is
# unpacked whole: its string and array tests read files of its other folders.
unpack_tests() {
  local tarball=$1 dest=$2
  shift 2
  local stamp
  stamp="$(basename "$tarball") $*"
  if [ -f "$dest/.unpacked" ] && [ "$(cat "$dest/.unpacked")" = "$stamp" ]; then
    return 0
  fi
  local members=() dir
  # each pattern once: tar reports one that matched no member first
  mapfile -t members < <(for dir in "$@"; do
    case "$dir" in
      ext/standard/tests/*) echo "*/ext/standard/tests/*" ;;
      *) echo "*/$dir/*" ;;
    esac
  done | sort -u)
  members+=("*/run-tests.php")
  rm -rf "$dest"
  mkdir -p "$dest"
  log "unpacking the tests from $(basename "$tarball")"
  tar -xJf "$tarball" -C "$dest" --strip-components=1 --wildcards "${members[@]}" || return 1
  printf '%s\n' "$stamp" >"$dest/.unpacked"
}

# The number of lines of the longest script (--FILE-- section) among the
# tests, and one more: every line of every script then has a breakpoint.
# (xargs may start awk more than once.)
longest_script() {
  local source=$1
  shift
  local dir
  for dir in "$@"; do find "$source/$dir" -name '*.phpt'; done |
    xargs awk 'FNR == 1 { if (n > max) max = n; n = 0; in_file = 0 }
               /^--[A-Z_]+--/ { in_file = ($0 ~ /^--FILE(EOF)?--/); next }
               in_file { n++ }
               END { if (n > max) max = n; print max + 1 }' | sort -n | tail -1
}

# The engine's other shared extensions beside the extension, so that the
# tests that need one (tokenizer, mbstring...) run rather than skip;
# Xdebug and an installed copy of this extension stay out.
link_engine_extensions() {
  local dir=$1 engine_dir=$2 so name
  for so in "$engine_dir"/*.so; do
    [ -e "$so" ] || continue
    name=$(basename "$so")
    case "$name" in xdebug.so|moorlantern_debugger.so) continue ;; esac
    [ -e "$dir/$name" ] || ln -s "$so" "$dir/$name"
  done
}

# The settings of one run, in $run_settings: the same in the baseline and
# in every pass but for the mode, so that the tests see the same
# configuration.
run_settings=()
set_run_settings() {
  local engine=$1 cache=$2 mode=$3
  run_settings=(-d "extension_dir=${engine_ext_dir[$engine]}"
                -d extension=moorlantern_debugger
                -d "auto_prepend_file=$lib/prepend.php"
                -d "mld_transparency.mode=$mode"
                -d "mld_transparency.lines=$lines"
                -d "moorlantern_debugger.max_time=$max_time"
                -d "moorlantern_debugger.max_memory=$max_memory")
  if [ "$cache" = jit ]; then
    run_settings+=(-d zend_extension=opcache -d opcache.enable_cli=1 -d opcache.jit=tracing
                   -d opcache.jit_buffer_size=64M)
  fi
}

# Runs run-tests.php of a fresh copy of the tests, always at the same path
# ($work/tree, so that the scripts' paths agree between runs), with the
# settings of ENGINE, CACHE and MODE, on the tests listed after them (paths
# relative to the source, or @FILE for a list of such paths). Writes
# NAME.tsv (result and test, one a line), NAME.log and NAME.seconds in OUT,
# and moves what run-tests kept of the failed tests (.out, .diff, .exp,
# .log, the script) into OUT/NAME.files. Fails when run-tests did not finish.
run_in_tree() {
  local out=$1 name=$2 engine=$3 cache=$4 mode=$5
  shift 5
  local tree="$work/tree" php=${engine_php[$engine]}
  rm -rf "$tree"
  cp -a "$work/source" "$tree"
  local targets=() t
  for t in "$@"; do
    if [ "${t#@}" != "$t" ]; then
      sed "s|^|$tree/|" "${t#@}" >"$out/$name.list"
      targets+=(-r "$out/$name.list")
    else
      targets+=("$tree/$t")
    fi
  done
  set_run_settings "$engine" "$cache" "$mode"
  # diff(1) makes the .diff files: run-tests' own diff takes minutes on
  # outputs of some megabytes (a warning at every line of a loop), and its
  # summary of such outputs needs more than its memory limit. NAME.seconds:
  # wall-clock, user and system seconds of run-tests and all its tests.
  (cd "$tree" && NO_COLOR=1 TEST_PHP_DIFF_CMD="diff -u" TEST_PHP_EXECUTABLE="$php" \
    python3 "$lib/cpu-time.py" "$out/$name.seconds" \
    "$php" -n -d memory_limit=-1 run-tests.php -n -q -j"$run_jobs" --no-progress -W "$out/$name.raw.tsv" \
    "${RUN_TESTS_EXTRA[@]}" "${run_settings[@]}" "${targets[@]}" >"$out/$name.log" 2>&1)
  sed "s|\t$tree/|\t|" "$out/$name.raw.tsv" | sort -k2 >"$out/$name.tsv"
  rm -f "$out/$name.raw.tsv"
  keep_test_files "$tree" "$out/$name.files"
  grep -q '^Tests passed' "$out/$name.log"
}
RUN_TESTS_EXTRA=()

# Copies what run-tests kept of the failed tests in TREE (.out, .diff, .exp)
# into DEST, each cut to its first MiB: with the faults of today a pass
# leaves gigabytes of repeated warnings.
keep_test_files() {
  local tree=$1 dest=$2 f size
  mkdir -p "$dest"
  (cd "$tree" && find . -type f \( -name '*.out' -o -name '*.diff' -o -name '*.exp' \) -newer run-tests.php \
     -size -1025k -print0 | xargs -0 -r cp --parents -t "$dest")
  (cd "$tree" && find . -type f \( -name '*.out' -o -name '*.diff' -o -name '*.exp' \) -newer run-tests.php \
     -size +1024k -print0) |
    while IFS= read -r -d '' f; do
      mkdir -p "$dest/$(dirname "$f")"
      size=$(stat -c %s "$tree/$f")
      head -c 1048576 "$tree/$f" >"$dest/$f"
      [ "$size" -le 1048576 ] || printf '\n[cut: %s bytes in all]\n' "$size" >>"$dest/$f"
    done
}

# The tests of the check run: scripts with statements on many lines,
# functions, loops and classes, that pass without the extension.
check_tests=(tests/lang/024.phpt Zend/tests/closure_016.phpt ext/spl/tests/heap_001.phpt)
check_dirs=(tests/lang Zend/tests ext/spl/tests)

# Proves that breakpoints fire inside run-tests, and none in the baseline:
# the check mode of the prepend appends, after the test's own shutdown
# functions, the number of messages and snapshots of the request to a file;
# each check test's script must have fired some in a pass, none in
# the baseline.
check_breakpoints_fire() {
  local engine=$1 cache=$2 pass=$3
  local out="$results/check" name="$engine-$cache-$pass"
  mkdir -p "$out"
  RUN_TESTS_EXTRA=(-d "mld_transparency.check_file=$out/$name.fired")
  rm -f "$out/$name.fired"
  run_in_tree "$out" "$name" "$engine" "$cache" "$pass" "${check_tests[@]}"
  local rc=$?
  RUN_TESTS_EXTRA=()
  [ "$rc" = 0 ] || { echo "[transparency] check $name: run-tests did not finish ($out/$name.log)"; return 1; }
  local t script fired ok=0
  for t in "${check_tests[@]}"; do
    script="$work/tree/${t%.phpt}.php"
    fired=$(awk -F'\t' -v s="$script" '$1 == s { print $3 }' "$out/$name.fired" 2>/dev/null | tail -1)
    if [ -z "$fired" ]; then
      echo "[transparency] check $name: $t recorded nothing"
      ok=1
    elif [ "$pass" = baseline ] && [ "$fired" -ne 0 ]; then
      echo "[transparency] check $name: $t fired $fired breakpoints in the baseline"
      ok=1
    elif [ "$pass" != baseline ] && [ "$fired" -eq 0 ]; then
      echo "[transparency] check $name: $t fired none"
      ok=1
    else
      echo "[transparency] check $name: $t fired $fired breakpoints"
    fi
  done
  return "$ok"
}

# One whole run of ENGINE, CACHE and MODE (baseline, or a pass).
run_pass() {
  local engine=$1 cache=$2 mode=$3
  local name="$engine-$cache-$mode"
  mkdir -p "$results/runs"
  log "run $name"
  if ! run_in_tree "$results/runs" "$name" "$engine" "$cache" "$mode" "${dir_list[@]}"; then
    echo "[transparency] run $name did not finish: $results/runs/$name.log"
    tail -20 "$results/runs/$name.log"
    return 1
  fi
  local times
  read -ra times <"$results/runs/$name.seconds"
  log "run $name: $(wc -l <"$results/runs/$name.tsv") tests in ${times[0]} s (${times[1]} s user, ${times[2]} s system)"
}

# Compares a pass with its baseline. The tests whose results differ run once
# more in both, with their output shown; a test whose baseline result
# changes between its two runs is flaky on its own. Appends the pass's row
# to the summary and writes its differing tests, their outputs and diffs
# into $results/ENGINE-CACHE-PASS.
compare_pass() {
  local engine=$1 cache=$2 pass=$3
  local runs="$results/runs" base="$engine-$cache-baseline" name="$engine-$cache-$pass"
  local out="$results/$name"
  [ -f "$runs/$base.tsv" ] && [ -f "$runs/$name.tsv" ] || { echo "[transparency] $name: no results to compare"; return 1; }
  mkdir -p "$out"
  php -n "$lib/compare.php" differing "$runs/$base.tsv" "$runs/$name.tsv" "$lib/expected-differences.txt" \
    >"$out/rerun.list"
  : >"$out/rerun-base.tsv"
  : >"$out/rerun-pass.tsv"
  : >"$out/rerun-base.log"
  : >"$out/rerun-outputs.log"
  if [ -s "$out/rerun.list" ]; then
    log "$name: $(wc -l <"$out/rerun.list") tests differ; running them again in both"
    # The baseline's outputs are shown in its log; those of the pass are
    # the .out files that run-tests keeps of a failed test, and, for the
    # tests that pass with breakpoints, shown in a third run of them alone
    # (shown for all, the outputs of today's faults fill gigabytes).
    RUN_TESTS_EXTRA=(--show-out)
    run_in_tree "$out" rerun-base "$engine" "$cache" baseline "@$out/rerun.list"
    RUN_TESTS_EXTRA=()
    run_in_tree "$out" rerun-pass "$engine" "$cache" "$pass" "@$out/rerun.list"
    awk -F'\t' '$1 == "PASSED" { print $2 }' "$out/rerun-pass.tsv" >"$out/rerun-outputs.list"
    if [ -s "$out/rerun-outputs.list" ]; then
      RUN_TESTS_EXTRA=(--show-out)
      run_in_tree "$out" rerun-outputs "$engine" "$cache" "$pass" "@$out/rerun-outputs.list"
      RUN_TESTS_EXTRA=()
    fi
  fi
  local verdict
  php -n -d memory_limit=-1 "$lib/compare.php" judge "$runs/$base.tsv" "$runs/$name.tsv" \
    "$lib/expected-differences.txt" "$out/rerun-base.tsv" "$out/rerun-pass.tsv" "$out/rerun-base.log" \
    "$out/rerun-outputs.log" "$out/rerun-pass.files" "$work/tree" "$out" "$engine" "$cache" "$pass" \
    "$(cat "$runs/$base.seconds")" "$(cat "$runs/$name.seconds")" >>"$results/summary.txt"
  verdict=$?
  # Each differing test's two outputs side by side.
  local d
  while IFS= read -r d; do
    diff -u --label "baseline" --label "$pass" "$d/baseline.out" "$d/$pass.out" >"$d/output.diff"
  done < <(find "$out/tests" -mindepth 1 -type f -name baseline.out -printf '%h\n' 2>/dev/null)
  return "$verdict"
}

# Crashes, failed assertions and leak reports of the engines, in any test
# output that run-tests kept, with the run and the test.
report_engine_findings() {
  local found
  found=$(grep -rlE 'Termsig=|Assertion .* failed|Leaked [0-9]+ bytes|memory leaks? detected|Segmentation fault|=== Total [0-9]+ memory leaks' \
    --include='*.out' "$results/runs" "$results/check" 2>/dev/null | sort)
  echo
  if [ -z "$found" ]; then
    echo "engine findings (crashes, failed assertions, leak reports): none"
    return 0
  fi
  echo "engine findings (crashes, failed assertions, leak reports):"
  local f
  while IFS= read -r f; do
    echo "  ${f#"$results"/}: $(grep -m1 -E 'Termsig=|Assertion .* failed|Leaked [0-9]+ bytes|memory leaks? detected|Segmentation fault|=== Total [0-9]+ memory leaks' "$f")"
  done <<<"$found"
}
