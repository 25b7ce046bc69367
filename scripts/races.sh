#!/usr/bin/env bash
# The thread-race run: Apache with the event MPM and the thread-safe debug
# engine under valgrind's helgrind, loaded by ab on 127.0.0.1 with
# concurrent requests that register, compile, fire and list breakpoints,
# with and without the opcode cache (scripts/races.php drives it). Prints
# what ran and the findings; exits non-zero on any race in the extension's
# code, on a wrong response or on a crash.
#
#   bash scripts/races.sh [requests [concurrency [threads]]]    (600 16 16)
#
# Not ThreadSanitizer: Debian's apache2 is not instrumented, and clang 14's
# shared TSan runtime crashes when it is preloaded into a program that was
# not built with it, before main; helgrind needs no rebuilt Apache.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
requests=${1:-600}
concurrency=${2:-16}
threads=${3:-16}
started=$(date +%s)

engines=$(bash scripts/setup-engines.sh) || { echo "[races] engine setup failed"; exit 1; }
zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')

missing=()
for p in valgrind apache2-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "[races] installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null \
    || { echo "[races] could not install ${missing[*]}"; exit 1; }
fi

# The extension for the debug engine, with the engine's opcode cache beside
# it, and the library that keeps helgrind off the cache's shared memory.
dir="$root/build/races"
rm -rf "$dir"
mkdir -p "$dir/src" "$dir/extensions"
cp -r config.m4 core ast snapshot logpoint "$dir/src/"
(
  cd "$dir/src" &&
  "$zts_prefix/bin/phpize" >"$dir/build.log" 2>&1 &&
  ./configure --with-php-config="$zts_prefix/bin/php-config" >>"$dir/build.log" 2>&1 &&
  make -j6 >>"$dir/build.log" 2>&1
) || { echo "[races] building the extension failed:"; tail -30 "$dir/build.log"; exit 1; }
ln -s "$dir/src/modules/moorlantern_debugger.so" "$dir/extensions/moorlantern_debugger.so"
ln -s "$("$zts_prefix/bin/php-config" --extension-dir)/opcache.so" "$dir/extensions/opcache.so"
gcc -shared -fPIC -O1 -Wall -o "$dir/untracked_shm.so" scripts/races_untracked_shm.c -lpthread \
  || { echo "[races] building races_untracked_shm.c failed"; exit 1; }
echo "[races] built the extension for $("$zts_prefix/bin/php" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : "", PHP_DEBUG ? " debug" : "";')"

"$zts_prefix/bin/php" -n -d extension_dir="$dir/extensions" scripts/races.php --out="$dir/reports" \
  --suppressions="$root/scripts/races.supp" --preload="$dir/untracked_shm.so" \
  --requests="$requests" --concurrency="$concurrency" --threads="$threads"
status=$?
echo "[races] took $(( $(date +%s) - started )) s in all"
exit $status
