#!/usr/bin/env bash
# The thread-race run: Apache with the event MPM and a thread-safe debug
# engine under a race detector, loaded by ab on 127.0.0.1 with concurrent
# requests that register, compile, fire and list breakpoints, with and
# without the opcode cache (scripts/lib/races.php drives it). Prints what ran
# and the findings; exits non-zero on any race in the extension's code, on a
# wrong response or on a crash.
#
#   bash scripts/races.sh [--helgrind] [requests [concurrency [threads]]]
#
# By default under ThreadSanitizer, with the engine and the extension built
# for it (the tsan flavour of scripts/setup-engines.sh; 1000 32 32);
# --helgrind runs valgrind's helgrind on the plain debug engine instead
# (600 16 16), a second opinion that needs no rebuilt engine. MLD_PHP
# chooses the engine version (default 8.2); the build goes to
# build/races-TOOL-VERSION.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tool=tsan
if [ "${1:-}" = --helgrind ]; then
  tool=helgrind
  shift
fi
if [ "$tool" = tsan ]; then
  requests=${1:-1000} concurrency=${2:-32} threads=${3:-32}
else
  requests=${1:-600} concurrency=${2:-16} threads=${3:-16}
fi
started=$(date +%s)

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
jobs=6
choose_one_engine_version
export MLD_PHP=$engine_version

missing=()
packages=(apache2-utils)
[ "$tool" = helgrind ] && packages+=(valgrind)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "[races] installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null \
    || { echo "[races] could not install ${missing[*]}"; exit 1; }
fi

name="races-$tool-$engine_version"
dir="$root/build/$name"
if [ "$tool" = tsan ]; then
  engine=$(MLD_JOBS=${MLD_JOBS:-6} bash scripts/setup-engines.sh tsan) || { echo "[races] engine setup failed"; exit 1; }
  value() { printf '%s\n' "$engine" | sed -n "s/^TSAN_$1=//p"; }
  prefix=$(value PREFIX) runtime=$(value RUNTIME)
  build_extension "$name" "$prefix/bin/php-config" CC="$(value CC)" CXX="$(value CXX)" \
    "CFLAGS=-g -O1 $(value CFLAGS)" "CXXFLAGS=-g -O1 $(value CFLAGS)" "LDFLAGS=-fsanitize=thread" || exit 1
  suppressions="$root/scripts/suppressions/races-tsan.supp"
else
  engine=$(bash scripts/setup-engines.sh) || { echo "[races] engine setup failed"; exit 1; }
  prefix=$(printf '%s\n' "$engine" | sed -n 's/^ZTS_PREFIX=//p') runtime=""
  build_extension "$name" "$prefix/bin/php-config" || exit 1
  suppressions="$root/scripts/suppressions/races-helgrind.supp"
fi
# Keeps the detector off the opcode cache's shared memory.
gcc -shared -fPIC -O1 -Wall -o "$dir/untracked_shm.so" scripts/lib/races_untracked_shm.c -ldl -lpthread \
  || { echo "[races] building races_untracked_shm.c failed"; exit 1; }

# The driver itself runs on the engine it checks, without the detector's
# options (its own process has nothing to race on).
"$prefix/bin/php" -n -d extension_dir="$dir/extensions" scripts/lib/races.php --tool="$tool" --out="$dir/reports" \
  --suppressions="$suppressions" --preload="${runtime:+$runtime }$dir/untracked_shm.so" \
  --requests="$requests" --concurrency="$concurrency" --threads="$threads"
status=$?
echo "[races] took $(( $(date +%s) - started )) s in all"
exit $status
