#!/usr/bin/env bash
# Installs what the build and the tests need, and builds (or reuses) the
# thread-safe debug engine. Prints the engine folders as the last two lines:
#   NTS_PHP_CONFIG=...
#   ZTS_PREFIX=...
# With --nts-only it leaves the thread-safe engine alone and prints only the
# first line; further arguments are Debian packages to install as well.
set -euo pipefail

nts_only=0
extra_packages=()
for arg in "$@"; do
  case $arg in
    --nts-only) nts_only=1 ;;
    *) extra_packages+=("$arg") ;;
  esac
done

cache_root=${MOORLANTERN_CACHE:-/var/cache/moorlantern_debugger}
zts_flags="--enable-zts --enable-debug --disable-all --enable-cli --enable-opcache --with-apxs2=/usr/bin/apxs2"
packages=(build-essential autoconf pkg-config bison re2c xz-utils dpkg-dev
          php8.2-cli php8.2-dev php8.2-opcache php8.2-apcu
          apache2 apache2-dev curl
          # PHP libraries that the compile hook's corpus test compiles
          php-twig php-monolog php-symfony-console php-league-commonmark
          ${extra_packages[@]+"${extra_packages[@]}"})

log() { printf '[setup] %s\n' "$*" >&2; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2
  apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# The engine's source comes from Debian's source package; enable the source
# entries of the existing apt sources if they are off.
enable_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    log "enabling deb-src entries in $f"
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    apt-get update -q >&2
  fi
  if ! apt-cache showsrc php8.2 2>/dev/null | grep -q '^Version:'; then
    apt-get update -q >&2
  fi
}

# Newest listed version first; the newest may lack downloadable files.
versions=()
zts_version_known() {
  mapfile -t versions < <(apt-cache showsrc php8.2 2>/dev/null | sed -n 's/^Version: //p' | sort -Vr | uniq)
  [ ${#versions[@]} -gt 0 ]
}

flags_hash=$(printf '%s' "$zts_flags" | sha1sum | cut -c1-12)

# Debian versions carry characters ("~", ":") that are awkward in paths.
folder_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9.\n-' '_'; }

find_cached() {
  local v
  for v in "${versions[@]}"; do
    local d="$cache_root/php-zts-$(folder_name "$v")-${flags_hash}"
    if [ -x "$d/bin/php" ] && [ -f "$d/.complete" ]; then echo "$d"; return 0; fi
  done
  return 1
}

if [ "$nts_only" = 1 ]; then
  echo "NTS_PHP_CONFIG=/usr/bin/php-config8.2"
  exit 0
fi

enable_sources
zts_version_known || { log "no php8.2 source package listed"; exit 1; }

if ! zts_prefix=$(find_cached); then
  mkdir -p "$cache_root/src"
  got=""
  for v in "${versions[@]}"; do
    upstream=${v%-*}; upstream=${upstream#*:}
    tarball="$cache_root/src/php8.2_${upstream}.orig.tar.xz"
    if [ ! -s "$tarball" ]; then
      log "fetching the source of php8.2 $v"
      if ! (cd "$cache_root/src" && apt-get source --download-only -q "php8.2=$v" >&2); then
        log "version $v could not be fetched; trying the next one"
        continue
      fi
    fi
    [ -s "$tarball" ] && { got=$v; break; }
  done
  [ -n "$got" ] || { log "no php8.2 source could be fetched"; exit 1; }

  zts_prefix="$cache_root/php-zts-$(folder_name "$got")-${flags_hash}"
  work="$cache_root/build-$(folder_name "$got")-${flags_hash}"
  rm -rf "$work" "$zts_prefix"
  mkdir -p "$work"
  log "unpacking $tarball"
  tar -xJf "$tarball" -C "$work" --strip-components=1
  cd "$work"
  jobs=$(nproc)
  log "configuring PHP $upstream (ZTS debug): $zts_flags"
  # shellcheck disable=SC2086
  ./configure --prefix="$zts_prefix" $zts_flags >configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
  log "building with $jobs jobs (progress: objects compiled)"
  total=$(grep -c '^[^ ]*\.lo:' Makefile || true)
  ( make -j"$jobs" >make.log 2>&1; echo $? >make.rc ) &
  while [ ! -f make.rc ]; do
    sleep 20
    done_objs=$(find . -name '*.lo' | wc -l)
    log "  $done_objs of $total objects built"
  done
  [ "$(cat make.rc)" = 0 ] || { tail -40 make.log >&2; exit 1; }
  log "installing into $zts_prefix"
  # Apache's module is copied by hand: its own install step writes into
  # Apache's configuration and module folders, outside the cache.
  make install-modules install-binaries install-build install-headers install-programs \
    >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
  mkdir -p "$zts_prefix/apache2"
  cp libs/libphp.so "$zts_prefix/apache2/libphp.so"
  cd "$cache_root"
  rm -rf "$work"
  touch "$zts_prefix/.complete"
  log "ZTS engine ready in $zts_prefix"
else
  log "reusing the ZTS engine in $zts_prefix"
fi

echo "NTS_PHP_CONFIG=/usr/bin/php-config8.2"
echo "ZTS_PREFIX=$zts_prefix"
