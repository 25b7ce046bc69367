#!/usr/bin/env bash
# Installs what the build and the tests need, and builds (or reuses) the
# engines of one PHP version (MLD_PHP, default 8.2; the versions are listed
# in scripts/lib/engine-versions.sh) in the given flavour:
#   zts  (default) the thread-safe debug engine with the Apache module, built
#        with the system compiler, and the release NTS engine beside it;
#        prints the engine folders as the last two lines:
#          NTS_PHP_CONFIG=...
#          ZTS_PREFIX=...
#   nts  the release NTS engine alone, with valgrind, for the valgrind run;
#        prints NTS_PHP_CONFIG=... only
#   asan the thread-safe debug engine built with clang, AddressSanitizer and
#        UndefinedBehaviorSanitizer
#   tsan the thread-safe debug engine built with GCC and ThreadSanitizer
#   For these two it prints FLAVOUR_PREFIX=..., FLAVOUR_CC=...,
#   FLAVOUR_CXX=... and FLAVOUR_CFLAGS=... (compiler and flags to build an
#   extension against it) and FLAVOUR_RUNTIME=... (the shared sanitizer
#   runtime that a program not built with it, such as Apache, must preload
#   to load the engine's module), FLAVOUR being ASAN or TSAN.
# The release NTS engine is Debian's where the machine's packages have the
# version (8.2 on Debian 12), else built here with the CLI, the opcode
# cache, the extensions the agent and the tests use, and APCu.
# Each built engine is cached in its own folder of
# /var/cache/moorlantern_debugger (MOORLANTERN_CACHE), keyed by flavour,
# version and flags. MLD_JOBS caps the build's parallel jobs (default: all
# cores). The version can also be given as --php=VERSION.
set -euo pipefail

cache_root=${MOORLANTERN_CACHE:-/var/cache/moorlantern_debugger}
flavour=zts
for arg in "$@"; do
  case "$arg" in
    --php=*) MLD_PHP=${arg#*=} ;;
    *) flavour=$arg ;;
  esac
done
# The filter extension: the agent's Redis client Predis calls filter_var().
zts_flags="--enable-zts --enable-debug --disable-all --enable-cli --enable-opcache --enable-filter --with-apxs2=/usr/bin/apxs2"
# The release engine: what Debian's CLI has that the agent and the tests
# use (the tokenizer for the fuzzing harness's judge, sessions, posix for
# the servers the tests start), PHP-FPM for the tests' pools of worker
# processes (in sbin/, without its optional systemd, ACL and AppArmor
# parts, which need libraries of their own), the CGI binary, which the
# benchmark runs many requests in one process with (php-cgi -T), and the
# filter extension, which the agent's Redis client Predis needs.
nts_flags="--disable-all --enable-cli --enable-fpm --enable-cgi --disable-phpdbg --enable-opcache --enable-tokenizer --enable-ctype --enable-posix --enable-session --enable-filter"
packages=(build-essential autoconf pkg-config bison re2c xz-utils dpkg-dev
          php8.2-cli php8.2-dev php8.2-opcache php8.2-apcu
          apache2 apache2-dev curl
          # the pools of worker processes that the server tests start
          php8.2-fpm nginx libapache2-mod-php8.2
          # many requests in one process, traced: the agent's per-request file use
          php8.2-cgi strace
          # the fleet tests: a Redis of their own, and both of the agent's clients
          redis-server php-nrk-predis php8.2-redis
          # a queue worker of Symfony Messenger (with what it pulls in), whose units of work the agent follows
          php-symfony-messenger
          # PHP libraries that the compile hook's corpus test compiles
          php-twig php-monolog php-symfony-console php-league-commonmark
          # the web console's browser tests (console/tests/), headless
          chromium)
# Node.js and npm for the console's page and tests: the machine's own when it
# has them (a newer Node.js than Debian's comes with npm of its own).
command -v npm >/dev/null || packages+=(nodejs npm)

log() { printf '[setup] %s\n' "$*" >&2; }
# shellcheck source=scripts/lib/engine-source.sh
. "$(dirname "$0")/lib/engine-source.sh"

mapfile -t chosen < <(chosen_engine_versions 8.2) || exit 2
[ ${#chosen[@]} = 1 ] || { log "MLD_PHP names ${#chosen[@]} versions; setup-engines.sh takes one"; exit 2; }
engine_version=${chosen[0]}
engine_version_entry "$engine_version"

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

# What a flavour builds: configure options, the configure variables
# (compiler and flags) and the make variables, all part of the cache key,
# and the flags an extension built against it must use as well.
flags="" build_vars=() make_vars=() source_edit="" cc=cc cxx=c++ ext_cflags="" runtime="" tools=()
flavour_settings() {
  flags=$zts_flags build_vars=() make_vars=() source_edit="" cc=cc cxx=c++ ext_cflags="" runtime="" tools=()
  case "$1" in
    zts) ;;
    nts)
      # -O2 without -g, as Debian's engine runs (its debugging information
      # is a package of its own): the debugging information adds half again
      # to the time of the build's largest files, and valgrind names the
      # engine's functions from its symbols.
      flags=$nts_flags
      build_vars=(CFLAGS=-O2 CXXFLAGS=-O2)
      tools=(valgrind)
      ;;
    asan)
      # The engine's own options put -fsanitize late into its flags, after
      # the configure checks, and add what its allocator needs under ASan
      # (ZEND_TRACK_ARENA_ALLOC, no object-size check of its unions).
      # The options make every UBSan finding fatal at once; made recoverable
      # again (after them, through the Makefile's EXTRA_CFLAGS), findings
      # still end the process (UBSAN_OPTIONS=halt_on_error=1) but the
      # engine's own can be suppressed by name.
      flags="$flags --enable-address-sanitizer --enable-undefined-sanitizer"
      cc=clang cxx=clang++
      build_vars=(CC=clang CXX=clang++)
      make_vars=(EXTRA_CFLAGS=-fsanitize-recover=undefined)
      ext_cflags="-fsanitize=address,undefined -fno-sanitize=object-size -fno-omit-frame-pointer -DZEND_TRACK_ARENA_ALLOC"
      runtime=libclang_rt.asan-x86_64.so
      tools=(clang libclang-rt-14-dev llvm)
      ;;
    tsan)
      # GCC's ThreadSanitizer: its runtime is a shared library that programs
      # not built with it (Apache) can preload; clang 14's shared TSan
      # runtime crashes any program here when preloaded, even /bin/true.
      build_vars=("CFLAGS=-g -O1 -fsanitize=thread -fno-omit-frame-pointer"
                  "CXXFLAGS=-g -O1 -fsanitize=thread -fno-omit-frame-pointer"
                  "LDFLAGS=-fsanitize=thread")
      ext_cflags="-fsanitize=thread -fno-omit-frame-pointer"
      # The engine loads modules with RTLD_DEEPBIND, which the sanitizer
      # runtimes refuse, and resolves some functions through ifunc
      # resolvers, which run before the runtime is set up; it leaves both
      # out when clang says it builds with TSan, and GCC says so differently.
      source_edit='s/!defined(__SANITIZE_ADDRESS__) \&\& !__has_feature(memory_sanitizer)/& \&\& !__has_feature(thread_sanitizer)/; s/__has_feature(thread_sanitizer)/(& || defined(__SANITIZE_THREAD__))/g'
      runtime=libtsan.so.2
      tools=(libtsan2)
      ;;
    *) log "unknown engine flavour '$1' (zts, nts, asan or tsan)"; exit 2 ;;
  esac
}
flavour_settings "$flavour"

for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  log "installing $p for the $flavour engine"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p" >&2 ||
    { apt-get update -q >&2; DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p" >&2; }
done

# Debian versions carry characters ("~", ":") that are awkward in paths.
folder_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9.\n-' '_'; }

# The key of the current flavour's settings. That of the thread-safe debug
# engine is its configure options alone, so that its existing caches stay
# valid.
flags_hash() {
  printf '%s' "$flags${build_vars[*]:+ ${build_vars[*]}}${make_vars[*]:+ ${make_vars[*]}}${source_edit:+ $source_edit}" |
    sha1sum | cut -c1-12
}

find_cached() {
  local name=$1 hash v
  hash=$(flags_hash)
  for v in "${versions[@]}"; do
    local d="$cache_root/php-$name-$(folder_name "$v")-$hash"
    if [ -x "$d/bin/php" ] && [ -f "$d/.complete" ]; then echo "$d"; return 0; fi
  done
  return 1
}

# Fetches the newest source that can be had, unpacks it into a work folder,
# builds and installs it into the cache; prints the engine's folder. NAME
# names the cache folders (the flavour), the current settings say what to
# build.
build_engine() {
  local name=$1
  fetch_engine_source || return 1
  local got=$source_version tarball=$source_tarball hash
  hash=$(flags_hash)
  local prefix="$cache_root/php-$name-$(folder_name "$got")-$hash"
  local work="$cache_root/build-$name-$(folder_name "$got")-$hash"
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  log "unpacking $tarball"
  tar -xJf "$tarball" -C "$work" --strip-components=1
  cd "$work"
  if [ -n "$source_edit" ]; then
    sed -i "$source_edit" Zend/zend_portability.h
    [ "$(grep -c '__SANITIZE_THREAD__' Zend/zend_portability.h)" = 2 ] || { log "could not edit Zend/zend_portability.h"; return 1; }
  fi
  local jobs=${MLD_JOBS:-$(nproc)}
  log "configuring PHP $got ($name): $flags ${build_vars[*]} ${make_vars[*]}"
  # shellcheck disable=SC2086
  ./configure --prefix="$prefix" $flags "${build_vars[@]}" >configure.log 2>&1 || { tail -40 configure.log >&2; return 1; }
  log "building with $jobs jobs (progress: objects compiled)"
  local total done_objs started=$SECONDS
  total=$(grep -c '^[^ ]*\.lo:' Makefile || true)
  ( make -j"$jobs" "${make_vars[@]}" >make.log 2>&1; echo $? >make.rc ) &
  while [ ! -f make.rc ]; do
    sleep 20
    done_objs=$(find . -name '*.lo' | wc -l)
    log "  $done_objs of $total objects built"
  done
  [ "$(cat make.rc)" = 0 ] || { tail -40 make.log >&2; return 1; }
  log "installing into $prefix"
  # Apache's module is copied by hand: its own install step writes into
  # Apache's configuration and module folders, outside the cache.
  make "${make_vars[@]}" install-modules install-binaries install-build install-headers install-programs \
    >install.log 2>&1 || { tail -40 install.log >&2; return 1; }
  if [ -f libs/libphp.so ]; then
    mkdir -p "$prefix/apache2"
    cp libs/libphp.so "$prefix/apache2/libphp.so"
  fi
  cd "$cache_root"
  rm -rf "$work"
  touch "$prefix/.complete"
  log "$name engine ready in $prefix ($((SECONDS - started)) s)"
  echo "$prefix"
}

# The engine of the current settings, from the cache or built.
engine_prefix() {
  local name=$1 prefix
  if prefix=$(find_cached "$name"); then
    log "reusing the $name engine in $prefix"
    echo "$prefix"
  else
    (build_engine "$name")
  fi
}

# APCu, for the agent's once-a-second check, built into the extension folder
# of an engine built here (Debian's engines have php8.2-apcu): from
# Debian's source package php-apcu, the newest listed version that fetches.
add_apcu() {
  local prefix=$1 ext_dir v upstream tarball work
  ext_dir=$("$prefix/bin/php-config" --extension-dir)
  [ -f "$ext_dir/apcu.so" ] && return 0
  local listed=()
  mapfile -t listed < <(apt-cache showsrc php-apcu 2>/dev/null | sed -n 's/^Version: //p' | sort -Vr | uniq)
  for v in "${listed[@]}"; do
    upstream=${v%-*} upstream=${upstream#*:}
    tarball=$(ls "$cache_root/src/php-apcu_$upstream".orig.tar.* 2>/dev/null | head -1)
    if [ -z "$tarball" ]; then
      log "fetching the source of php-apcu $v"
      # Only the upstream tarball is used: it counts even when the Debian
      # files beside it could not be had.
      (cd "$cache_root/src" && apt-get source --download-only -q "php-apcu=$v" >&2) ||
        log "php-apcu $v came incomplete"
      tarball=$(ls "$cache_root/src/php-apcu_$upstream".orig.tar.* 2>/dev/null | head -1)
    fi
    [ -n "$tarball" ] || continue
    work=$(mktemp -d "$cache_root/build-apcu-XXXXXX")
    log "building APCu $v for $prefix"
    # Debian's tarball holds the extension one folder down (apcu-VERSION).
    if tar -xf "$tarball" -C "$work" &&
      (cd "$(dirname "$(find "$work" -name config.m4 | head -1)")" &&
        "$prefix/bin/phpize" && ./configure --with-php-config="$prefix/bin/php-config" &&
        make -j"${MLD_JOBS:-$(nproc)}" && make install) >"$work.log" 2>&1; then
      rm -rf "$work" "$work.log"
      return 0
    fi
    tail -20 "$work.log" >&2
    rm -rf "$work" "$work.log"
  done
  log "APCu could not be built for $prefix; the tests that need it skip there"
  return 0
}

# The release NTS engine's php-config: Debian's, or the one built here.
nts_php_config() {
  if [ "$version_nts" = debian ]; then
    echo "/usr/bin/php-config$engine_version"
    return 0
  fi
  local prefix
  flavour_settings nts
  prefix=$(engine_prefix nts) || return 1
  add_apcu "$prefix"
  echo "$prefix/bin/php-config"
}

mkdir -p "$cache_root"
enable_sources
list_source_versions || { log "no php$engine_version source package listed"; exit 1; }

case "$flavour" in
  nts)
    nts=$(nts_php_config) || exit 1
    echo "NTS_PHP_CONFIG=$nts"
    ;;
  zts)
    prefix=$(engine_prefix zts) || exit 1
    nts=$(nts_php_config) || exit 1
    echo "NTS_PHP_CONFIG=$nts"
    echo "ZTS_PREFIX=$prefix"
    ;;
  *)
    prefix=$(engine_prefix "$flavour") || exit 1
    upper=$(printf '%s' "$flavour" | tr a-z A-Z)
    echo "${upper}_PREFIX=$prefix"
    echo "${upper}_CC=$cc"
    echo "${upper}_CXX=$cxx"
    echo "${upper}_CFLAGS=$ext_cflags"
    echo "${upper}_RUNTIME=$(realpath "$("$cc" -print-file-name="$runtime")")"
    ;;
esac
