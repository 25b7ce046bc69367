# shellcheck shell=bash
# The reliability runs, one entry each, and which of them the test command
# runs (scripts/test.sh) and which are left to scripts/reliability.sh.
# Sourced after scripts/lib/suite-functions.sh, with $root set.
#
#   NAME          IN THE TEST COMMAND   COMMAND
#
# IN THE TEST COMMAND: the versions whose run is part of the test command
# ("all", a comma-separated list, or "-" for none); the others are run by
# scripts/reliability.sh. The test command must finish within 40 minutes on
# a new machine with 2 cores, engines built from nothing: its three engine
# builds, four extension builds and suites take about 26 of them, a run that
# needs an engine of its own (the sanitizers') costs that engine's build too,
# and valgrind's run of the suite some 8 minutes (README.md, "Time").
reliability_runs=(
  "valgrind      -      bash scripts/valgrind.sh"
  "asan          -      bash scripts/asan.sh"
  "races         -      bash scripts/races.sh"
  # The soak left the test command when the suites grew (README.md, "Time").
  "soak          -      bash scripts/soak.sh"
  # A short fuzzing run on the ZTS debug engine, which the suites have built
  # already; the sanitizers' engines run it in scripts/reliability.sh.
  "fuzz          all    env FUZZ_ENGINE=zts FUZZ_SECONDS=40 FUZZ_SEED=777 bash scripts/fuzz.sh"
  "fuzz-asan     -      env FUZZ_SECONDS=60 FUZZ_SEED=777 bash scripts/fuzz.sh"
  # A part of the transparency run: the debug engine with the JIT, two of
  # the engine's test folders; scripts/transparency.sh alone runs it all.
  "transparency  all    bash scripts/transparency.sh --engines=zts --cache=jit --tests=tests/lang,tests/classes"
)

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

# Runs, for VERSION, the reliability runs of WHICH: "test-command" (those the
# test command holds), "others" (the rest) or "all"; each as the stage
# NAME-VERSION.
run_reliability_runs() {
  local which=$1 version=$2 entry name in_test command mine
  for entry in "${reliability_runs[@]}"; do
    read -r name in_test command <<<"$entry"
    mine=0
    case ",$in_test," in
      ,all,|*",$version,"*) mine=1 ;;
    esac
    case "$which" in
      test-command) [ "$mine" = 1 ] || continue ;;
      others) [ "$mine" = 0 ] || continue ;;
    esac
    # shellcheck disable=SC2086
    MLD_PHP=$version run_stage "$name-$version" $command
  done
}
