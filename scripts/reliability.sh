#!/usr/bin/env bash
# The reliability runs that the test command leaves out (the longest, and
# those that need an engine of their own: scripts/lib/reliability-runs.sh
# says which), on the engines of every version, or of those MLD_PHP names
# (8.2, 8.4 or a list); with --all, every reliability run, those of the test
# command too. Each is counted as one test, with its wall and CPU seconds in
# build/times-reliability.txt. Builds (or reuses) the engines it needs; ends
# with "N passed, N failed, N skipped".
#
#   bash scripts/reliability.sh [--all]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
# shellcheck source=scripts/lib/reliability-runs.sh
. "$root/scripts/lib/reliability-runs.sh"

which=others
case "${1:-}" in
  "") ;;
  --all) which=all ;;
  *) echo "unknown option $1 (see the comment at the top of $0)"; exit 2 ;;
esac
mapfile -t run_versions < <(chosen_engine_versions all)
[ ${#run_versions[@]} -gt 0 ] || { echo "0 passed, 1 failed"; exit 2; }

for v in "${run_versions[@]}"; do
  run_reliability_runs "$which" "$v"
done

printf '%s' "$step_times" >"$root/build/times-reliability.txt"
echo "[time] each run's wall and CPU seconds are in build/times-reliability.txt"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
