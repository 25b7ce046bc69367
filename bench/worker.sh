#!/usr/bin/env bash
# A queue worker's figures: 200,000 jobs in one CLI process, a logpoint on
# every job and a snapshot with the condition `$job % 1000 == 999` (hits
# 1,000,000), the agent started as auto_prepend_file does. Run without
# Agent::unitDone() (the whole process one request), with it after every
# job, and with it and the per-unit budget at max_time alone
# (max_time_percentage so large that 1 % of a job of microseconds does not
# decide it). Prints, for each: the jobs, the messages and snapshots in the
# sink when the last job is done and after the process ended, the resident
# memory (VmRSS) after the agent started and after the last job, and the
# seconds. Not a test and not part of the benchmark suite.
#
#   bash bench/worker.sh [MODULE.so] [JOBS]
#
# MODULE.so defaults to the NTS 8.2 build of scripts/test.sh; the engine is
# Debian's php8.2 (MLD_WORKER_PHP to choose another).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
module=${1:-$root/build/nts-8.2/extensions/moorlantern_debugger.so}
jobs=${2:-200000}
php=${MLD_WORKER_PHP:-php8.2}
[ -f "$module" ] || { echo "no module $module (build one, or run scripts/test.sh)"; exit 2; }

work=$(mktemp -d /tmp/mld-worker-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
cat >"$work/jobs.php" <<'PHP'
<?php
function handle_job(int $job): int
{
    $result = $job * 2;
    return $result + 1;
}
PHP

printf '%-34s %8s %19s %19s %10s %10s %8s\n' run jobs 'messages end/after' 'snapshots end/after' 'RSS start' 'RSS end' seconds
run() {
  local label=$1 units=$2 percentage=$3
  rm -rf "$work"/breakpoints.*
  cat >"$work/breakpoints.json" <<JSON
{"sourceRoot": "$work", "breakpoints": [
  {"type": "logpoint", "id": "every", "file": "jobs.php", "line": 4, "format": "job \$0", "expressions": ["\$job"]},
  {"type": "snapshot", "id": "some", "file": "jobs.php", "line": 5, "condition": "\$job % 1000 == 999",
   "expressions": ["\$job"], "hits": 1000000}
]}
JSON
  chmod 600 "$work/breakpoints.json"
  touch -d '-10 seconds' "$work/breakpoints.json"
  local line
  line=$("$php" -n -d "extension=$module" -d "auto_prepend_file=$root/agent/bootstrap.php" \
    -d "moorlantern_agent.config=$work/breakpoints.json" -d "moorlantern_debugger.max_time_percentage=$percentage" \
    "$root/bench/worker.php" "$jobs" "$units" "$work/breakpoints.results.jsonl")
  local messages snapshots
  messages=$(grep -c '"type":"log"' "$work/breakpoints.results.jsonl" 2>/dev/null || true)
  snapshots=$(grep -c '"type":"snapshot"' "$work/breakpoints.results.jsonl" 2>/dev/null || true)
  # shellcheck disable=SC2086
  set -- $line
  printf '%-34s %8s %19s %19s %7s KiB %7s KiB %8s\n' "$label" "$1" "$2/${messages:-0}" "$3/${snapshots:-0}" "$4" "$5" "$6"
}
run 'without unitDone()' 0 1
run 'unitDone() after each job' 1 1
run 'unitDone(), budget max_time alone' 1 1000000
