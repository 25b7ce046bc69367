#!/usr/bin/env bash
# The benchmark suite: installs what it needs, and for each engine version
# (MLD_BENCH_PHP, default "8.2 8.4") builds a release build of the extension
# for that version's release NTS engine (Debian's PHP 8.2; the one
# scripts/setup-engines.sh builds for 8.4) and one for its thread-safe debug
# engine (the Apache row), generates the workloads, and prints the table.
# The tables go together into bench/RESULTS.md. Not part of the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
versions=${MLD_BENCH_PHP:-"8.2 8.4"}

need=()
for p in valgrind php8.2-xdebug wrk apache2 php8.2-cli php8.2-cgi php8.2-dev php8.2-opcache build-essential \
         redis-server php-nrk-predis php8.2-redis; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2 && apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

# shellcheck source=scripts/lib/extension-sources.sh
. "$root/scripts/lib/extension-sources.sh"

# Builds a release build of the extension in DIR/src for PHP_CONFIG and
# makes DIR/ext: the module, the engine's opcode cache, and Xdebug where the
# engine has it.
build_for() {
  local dir=$1 php_config=$2 engine_extensions
  copy_extension_sources "$dir/src"
  (cd "$dir/src" && "$(dirname "$php_config")/$(basename "$php_config" | sed 's/php-config/phpize/')" &&
    ./configure --with-php-config="$php_config" && make -j"$(nproc)") >"$dir/build.log" 2>&1 \
    || { tail -30 "$dir/build.log"; return 1; }
  mkdir -p "$dir/ext"
  engine_extensions=$("$php_config" --extension-dir)
  ln -s "$dir/src/modules/moorlantern_debugger.so" "$dir/ext/"
  ln -s "$engine_extensions/opcache.so" "$dir/ext/"
  if [ -f "$engine_extensions/xdebug.so" ]; then
    ln -s "$engine_extensions/xdebug.so" "$dir/ext/"
  fi
  # The agent's Redis rows: the redis extension (and igbinary, which it needs) where the engine has it.
  if [ -f "$engine_extensions/redis.so" ] && [ -f "$engine_extensions/igbinary.so" ]; then
    ln -s "$engine_extensions/redis.so" "$engine_extensions/igbinary.so" "$dir/ext/"
  fi
}

# bench/pool_compilations.sh's section is measured apart: it is kept.
pool_section=""
if [ -f "$root/bench/RESULTS.md" ]; then
  pool_section=$(sed -n '/^## Compilations across a pool/,$p' "$root/bench/RESULTS.md")
fi

tables=()
for version in $versions; do
  build="$root/bench/build/$version"
  rm -rf "$build"
  mkdir -p "$build/file_cache"
  nts_config=$(MLD_PHP=$version bash "$root/scripts/setup-engines.sh" nts | sed -n 's/^NTS_PHP_CONFIG=//p')
  [ -n "$nts_config" ] || { echo "[bench] no release engine of PHP $version"; exit 1; }
  php=$("$nts_config" --php-binary)
  echo "[bench] PHP $version: building a release build of the extension for $php"
  build_for "$build" "$nts_config"
  "$php" -n "$root/bench/generate_tree.php" "$build/tree" 300
  # The Apache row: the thread-safe debug engine of the test command.
  zts="" zts_ext=""
  if engines=$(MLD_PHP=$version bash "$root/scripts/setup-engines.sh" 2>/dev/null); then
    zts=$(printf '%s\n' "$engines" | sed -n 's/^ZTS_PREFIX=//p')
    if [ -n "$zts" ] && mkdir -p "$build/zts" && build_for "$build/zts" "$zts/bin/php-config"; then
      zts_ext="$build/zts/ext"
    else
      zts=""
    fi
  fi
  php8.2 -n "$root/bench/bench.php" "$build" "$php" "$build/table.md" "$zts" "$zts_ext"
  tables+=("$build/table.md")
done

{
  echo "# Benchmark results"
  echo
  echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')."
  echo
  echo "Command: \`bash bench/run.sh\` (MLD_BENCH_PHP picks the versions). Ir rows: instructions counted by \`valgrind --tool=callgrind\` (per pass, capture, statement or run; the idle and Xdebug rows count a run less the same configuration's run of an empty script, that is less process start-up), 3 alternating runs each, the median ratio and the spread of the ratios. req/s: wrk on 127.0.0.1, Apache with the thread-safe debug engine. The snapshot capture rows count the capture alone (trigger and listing: a run that registers and fires the snapshots less one that only registers them; the registration row is that run), with the captures kept until the request ends or dropped after use, alike on both sides. Each version's table is measured on its release NTS engine: Debian's for 8.2, the one scripts/setup-engines.sh builds for 8.4 (Debian 12 has no Xdebug for 8.4, so its table has no Xdebug rows). The hot-loop rows' floor is \`is_countable(\$a)\`, the cheapest real internal call with one argument (the trigger call has one) on both versions: it is neither compiled to an opcode nor called without a frame, and given a variable no optimizer folds it; the cheapest call of all, \`mt_getrandmax()\`, takes no argument, and its row shows what passing one costs. The goals were set on 8.2; on 8.4 the hand-written sides of the other hot-loop rows are cheaper, as 8.4 calls \`strlen()\` without a frame and compiles \`sprintf()\` with a literal format into a concatenation, while the extension's trigger stays an ordinary call, and 8.4 compiles faster, so the same absolute cost of placing 100 breakpoints is a larger share. The agent rows: \`php-cgi -T 22\` less \`-T 2\` over 20, with the agent less without it, on a breakpoints file edited 10 s before and after a first request, the least of 3 runs (what the agent does once a second per process, the status line, comes every few requests under callgrind's slowdown and only adds)."
  for table in "${tables[@]}"; do
    echo
    cat "$table"
  done
  if [ -n "$pool_section" ]; then
    echo
    printf '%s\n' "$pool_section"
  fi
} >"$root/bench/RESULTS.md"
echo "[bench] written to bench/RESULTS.md"
