#!/usr/bin/env bash
# The transparency run: the engine's own .phpt tests, from the engine's
# source package, run by that source's run-tests.php with the extension
# loaded, once as a baseline with nothing registered and once per pass with
# a breakpoint at every line of each test's script, and their results
# compared test by test. A test whose result differs from the baseline's is
# a failure, unless scripts/lib/transparency/expected-differences.txt lists
# it (tests that look at what the prepend itself changes) or its result
# differs between two baseline runs (flaky on its own; reported, not
# counted). A check run first proves, on a few tests, that the breakpoints
# fire inside run-tests. Ends with "N passed, N failed" (one test per
# engine, cache setting and pass) and the results folder. MLD_PHP chooses
# the engine version (default 8.2), whose engines run the tests of its own
# source; the run's files go to build/transparency-VERSION.
#
#   bash scripts/transparency.sh [--engines=nts,zts] [--passes=logpoint,snapshot,failing]
#        [--cache=off,jit] [-jN] [--tests=DIR,...] [--lines=N]
#        [--max-time=MS] [--max-memory=MB] [--results=DIR] [--prebuilt]
#
# Passes: logpoint (a logpoint without callback at each line), snapshot (a
# snapshot without callback at each line), failing (a logpoint whose
# expression reads an undefined variable). Cache settings: off, and jit
# (the opcode cache with its tracing JIT), each with a baseline of its own.
# --tests takes folders of the engine's source, relative to its root;
# --prebuilt uses the extension that the test command built in
# build/nts-VERSION and build/zts-VERSION.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lib="$root/scripts/lib/transparency"

engines=nts,zts
passes=logpoint,snapshot,failing
caches=off,jit
test_dirs=Zend/tests,tests/lang,tests/classes,ext/standard/tests/array,ext/standard/tests/strings,ext/spl/tests,ext/reflection/tests
lines=""
max_time=1000
max_memory=64
results=""
prebuilt=0
run_jobs=$(nproc); [ "$run_jobs" -gt 8 ] && run_jobs=8
for arg in "$@"; do
  case "$arg" in
    --engines=*) engines=${arg#*=} ;;
    --passes=*) passes=${arg#*=} ;;
    --cache=*) caches=${arg#*=} ;;
    --tests=*) test_dirs=${arg#*=} ;;
    --lines=*) lines=${arg#*=} ;;
    --max-time=*) max_time=${arg#*=} ;;
    --max-memory=*) max_memory=${arg#*=} ;;
    --results=*) results=${arg#*=} ;;
    --prebuilt) prebuilt=1 ;;
    -j[0-9]*) run_jobs=${arg#-j} ;;
    --jobs=*) run_jobs=${arg#*=} ;;
    *) echo "unknown option $arg (see the comment at the top of $0)"; exit 2 ;;
  esac
done
IFS=, read -ra engine_list <<<"$engines"
IFS=, read -ra pass_list <<<"$passes"
IFS=, read -ra cache_list <<<"$caches"
IFS=, read -ra dir_list <<<"$test_dirs"
for e in "${engine_list[@]}"; do case "$e" in nts|zts) ;; *) echo "unknown engine $e"; exit 2 ;; esac; done
for p in "${pass_list[@]}"; do case "$p" in logpoint|snapshot|failing) ;; *) echo "unknown pass $p"; exit 2 ;; esac; done
for c in "${cache_list[@]}"; do case "$c" in off|jit) ;; *) echo "unknown cache setting $c"; exit 2 ;; esac; done

log() { printf '[transparency] %s\n' "$*" >&2; }
fail_setup() { echo "[transparency] $*"; echo "0 passed, 1 failed"; exit 1; }

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
jobs=$run_jobs
choose_one_engine_version
setup=$(MLD_PHP=$engine_version bash scripts/setup-engines.sh) || fail_setup "engine setup failed"
zts_prefix=$(printf '%s\n' "$setup" | sed -n 's/^ZTS_PREFIX=//p')
nts_php_config=$(printf '%s\n' "$setup" | sed -n 's/^NTS_PHP_CONFIG=//p')

# shellcheck source=scripts/lib/engine-source.sh
. "$root/scripts/lib/engine-source.sh"
# shellcheck source=scripts/lib/transparency/run-functions.sh
. "$lib/run-functions.sh"

cache_root=${MOORLANTERN_CACHE:-/var/cache/moorlantern_debugger}
list_source_versions || fail_setup "no php$engine_version source package listed"
fetch_engine_source cached-first || fail_setup "the engine's source could not be fetched"

work="$root/build/transparency-$engine_version"
results=${results:-$work/results}
mkdir -p "$work"
rm -rf "$results"
mkdir -p "$results"
unpack_tests "$source_tarball" "$work/source" "${dir_list[@]}" "${check_dirs[@]}" || fail_setup "unpacking $source_tarball failed"
if [ -z "$lines" ]; then
  lines=$(longest_script "$work/source" "${dir_list[@]}")
fi
log "tests of php$engine_version $source_version; breakpoints at lines 1 to $lines; budgets ${max_time} ms, ${max_memory} MB; -j$run_jobs"

declare -A engine_php
engine_php[nts]=$("$nts_php_config" --php-binary)
engine_php[zts]="$zts_prefix/bin/php"
declare -A engine_config=([nts]="$nts_php_config" [zts]="$zts_prefix/bin/php-config")
declare -A engine_ext_dir
for engine in "${engine_list[@]}"; do
  build_name="transparency-$engine-$engine_version"
  ext_dir="$root/build/$build_name/extensions"
  engine_ext_dir[$engine]=$ext_dir
  if [ "$prebuilt" = 1 ]; then
    # the test command's build of a moment ago, in a folder of our own
    built="$root/build/$engine-$engine_version/src/modules/moorlantern_debugger.so"
    [ -f "$built" ] || fail_setup "no build in build/$engine-$engine_version"
    rm -rf "${root:?}/build/$build_name"
    mkdir -p "$ext_dir"
    ln -s "$built" "$ext_dir/"
  else
    build_extension "$build_name" "${engine_config[$engine]}" >&2 || fail_setup "building for $engine failed"
  fi
  link_engine_extensions "$ext_dir" "$("${engine_php[$engine]}" -n -r 'echo PHP_EXTENSION_DIR;')"
done

started=$(date +%s)
passed=0 failed=0
check_ok=1
for engine in "${engine_list[@]}"; do
  for cache in "${cache_list[@]}"; do
    for pass in baseline "${pass_list[@]}"; do
      check_breakpoints_fire "$engine" "$cache" "$pass" || check_ok=0
    done
  done
done
if [ "$check_ok" != 1 ]; then
  echo "[transparency] the breakpoints did not fire in the check run: $results/check"
  echo "0 passed, 1 failed"
  exit 1
fi

summary="$results/summary.txt"
printf '%-4s %-4s %-9s %6s %6s %6s %8s %6s %7s %7s %7s %7s\n' engine cache pass tests run differ excepted flaky \
  base-s pass-s base-cpu pass-cpu >"$summary"
for engine in "${engine_list[@]}"; do
  for cache in "${cache_list[@]}"; do
    run_pass "$engine" "$cache" baseline || failed=$((failed + 1))
    for pass in "${pass_list[@]}"; do
      run_pass "$engine" "$cache" "$pass" || failed=$((failed + 1))
    done
    for pass in "${pass_list[@]}"; do
      if compare_pass "$engine" "$cache" "$pass"; then
        passed=$((passed + 1))
      else
        failed=$((failed + 1))
      fi
    done
  done
done

report_engine_findings >>"$summary"
echo
cat "$summary"
echo "[transparency] $(( $(date +%s) - started )) s after the build; results in $results"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
