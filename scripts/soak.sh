#!/usr/bin/env bash
# Soak under load: Apache with the thread-safe debug engine, the opcode
# cache (a second run with the JIT) and the extension, then a pool of
# PHP-FPM workers behind nginx with the release NTS engine (Debian's
# php-fpm8.2, or the 8.4 engine's own) and the opcode cache, loaded by wrk
# on 127.0.0.1; scripts/lib/soak/soak.php says what it checks. Installs what
# is missing, builds the extension for each engine in build/soak-VERSION
# (the NTS one in build/soak-VERSION/nts), prints the figures and exits
# non-zero on any finding. MLD_PHP chooses the engine version (default 8.2).
# Arguments go to soak.php:
#   bash scripts/soak.sh [--requests=100000] [--threads=32] [--workers=8]
#                        [--time-limit=300] [--memory-bound=2]
#                        [--runs=opcache,jit,fpm]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
engines=$(MLD_PHP=$engine_version bash scripts/setup-engines.sh) || { echo "engine setup failed"; exit 1; }
zts_prefix=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')
nts_php_config=$(printf '%s\n' "$engines" | sed -n 's/^NTS_PHP_CONFIG=//p')

# The Apache runs go to the thread-safe engine's CLI, the FPM run to the
# NTS engine's, whose server it starts.
runs=opcache,jit,fpm
arguments=()
for argument in "$@"; do
  case "$argument" in
    --runs=*) runs=${argument#--runs=} ;;
    *) arguments+=("$argument") ;;
  esac
done
apache_runs=$(printf '%s\n' "${runs//,/$'\n'}" | grep -vx fpm | paste -sd, -)
fpm_runs=$(printf '%s\n' "${runs//,/$'\n'}" | grep -x fpm | paste -sd, -)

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

# Builds the extension for the engine of a php-config in FOLDER/src, with
# FOLDER/extensions holding it and the engine's opcode cache.
build_for() {
  local php_config=$1 folder=$2
  mkdir -p "$folder/extensions"
  copy_extension_sources "$folder/src" || { echo "[soak] copying the sources failed"; return 1; }
  (
    cd "$folder/src" &&
    "$(dirname "$php_config")/$(basename "$php_config" | sed 's/php-config/phpize/')" >"$folder/build.log" 2>&1 &&
    ./configure --with-php-config="$php_config" >>"$folder/build.log" 2>&1 &&
    make -j"$jobs" >>"$folder/build.log" 2>&1
  ) || { echo "[soak] building the extension failed:"; tail -30 "$folder/build.log"; return 1; }
  ln -s "$folder/src/modules/moorlantern_debugger.so" "$folder/extensions/moorlantern_debugger.so"
  ln -s "$("$php_config" --extension-dir)/opcache.so" "$folder/extensions/opcache.so"
  echo "[soak] built the extension for $("$("$php_config" --php-binary)" -n -r 'echo PHP_VERSION, PHP_ZTS ? " ZTS" : " NTS", PHP_DEBUG ? " debug" : "";')" >&2
}

status=0
if [ -n "$apache_runs" ]; then
  build_for "$zts_prefix/bin/php-config" "$dir" || exit 1
  "$zts_prefix/bin/php" -n -d extension_dir="$dir/extensions" scripts/lib/soak/soak.php \
    --runs="$apache_runs" "${arguments[@]}" || status=$?
fi
if [ -n "$fpm_runs" ]; then
  build_for "$nts_php_config" "$dir/nts" || exit 1
  "$("$nts_php_config" --php-binary)" -n -d extension_dir="$dir/nts/extensions" scripts/lib/soak/soak.php \
    --runs="$fpm_runs" "${arguments[@]}" || status=$?
fi
exit "$status"
