#!/usr/bin/env bash
# Soak under load: Apache with the thread-safe debug engine, the opcode
# cache (a second run with the JIT) and the extension, loaded by wrk on
# 127.0.0.1; scripts/lib/soak/soak.php says what it checks. Installs what is
# missing, builds the extension for that engine in build/soak, prints the
# figures and exits non-zero on any finding. MLD_PHP chooses the engine
# version (default 8.2; the build goes to build/soak-VERSION). Arguments go
# to soak.php:
#   bash scripts/soak.sh [--requests=100000] [--threads=32] [--time-limit=300]
#                        [--memory-bound=2] [--runs=opcache,jit]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
engines=$(MLD_PHP=$engine_version bash scripts/setup-engines.sh) || { echo "engine setup failed"; exit 1; }
zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')

if ! command -v wrk >/dev/null; then
  echo "[soak] installing wrk" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends wrk >&2 ||
    { apt-get update -q >&2 && apt-get install -y -q --no-install-recommends wrk >&2; } ||
    { echo "[soak] wrk could not be installed"; exit 1; }
fi

jobs=$(nproc); [ "$jobs" -gt 6 ] && jobs=6
dir="$root/build/soak-$engine_version"
rm -rf "$dir"
mkdir -p "$dir/extensions"
copy_extension_sources "$dir/src" || { echo "[soak] copying the sources failed"; exit 1; }
(
  cd "$dir/src" &&
  "$zts_prefix/bin/phpize" >"$dir/build.log" 2>&1 &&
  ./configure --with-php-config="$zts_prefix/bin/php-config" >>"$dir/build.log" 2>&1 &&
  make -j"$jobs" >>"$dir/build.log" 2>&1
) || { echo "[soak] building the extension failed:"; tail -30 "$dir/build.log"; exit 1; }
ln -s "$dir/src/modules/moorlantern_debugger.so" "$dir/extensions/moorlantern_debugger.so"
ln -s "$("$zts_prefix/bin/php-config" --extension-dir)/opcache.so" "$dir/extensions/opcache.so"
echo "[soak] built the extension for $("$zts_prefix/bin/php" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";')" >&2

exec "$zts_prefix/bin/php" -n -d extension_dir="$dir/extensions" scripts/lib/soak/soak.php "$@"
