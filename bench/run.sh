#!/usr/bin/env bash
# The benchmark suite: installs what it needs, builds a release build of the
# extension for Debian's PHP 8.2 (NTS), generates the workloads, and prints
# the table (also written to bench/RESULTS.md). Not part of the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/bench/build"

need=()
for p in valgrind php8.2-xdebug wrk apache2 php8.2-cli php8.2-dev php8.2-opcache build-essential; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2 && apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

rm -rf "$build"
mkdir -p "$build/ext" "$build/file_cache"
# shellcheck source=scripts/lib/extension-sources.sh
. "$root/scripts/lib/extension-sources.sh"
copy_extension_sources "$build/src"
echo "[bench] building a release build of the extension"
(cd "$build/src" && phpize8.2 && ./configure --with-php-config=/usr/bin/php-config8.2 && make -j"$(nproc)") >"$build/build.log" 2>&1 \
  || { tail -30 "$build/build.log"; exit 1; }
debian_ext=$(php-config8.2 --extension-dir)
ln -s "$build/src/modules/moorlantern_debugger.so" "$build/ext/"
ln -s "$debian_ext/opcache.so" "$build/ext/"
ln -s "$debian_ext/xdebug.so" "$build/ext/"
php8.2 -n "$root/bench/generate_tree.php" "$build/tree" 300

# The Apache row uses the thread-safe engine of the test command and its build.
zts=""
if engines=$(bash "$root/scripts/setup-engines.sh" 2>/dev/null); then
  zts=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')
  [ -f "$root/build/zts-8.2/extensions/moorlantern_debugger.so" ] || zts=""
fi
php8.2 -n "$root/bench/bench.php" "$build" "$zts"
