#!/usr/bin/env bash
# Installs what the build and the tests need, and builds (or reuses) a
# thread-safe debug engine of the given flavour:
#   zts  (default) built with the system compiler; prints the engine folders
#        as the last two lines:
#          NTS_PHP_CONFIG=...
#          ZTS_PREFIX=...
#   asan the same engine built with clang, AddressSanitizer and
#        UndefinedBehaviorSanitizer
#   tsan the same engine built with GCC and ThreadSanitizer
#   nts  no thread-safe engine: Debian's engine alone, with valgrind, for
#        the valgrind run; prints NTS_PHP_CONFIG=... only
#   For these it prints FLAVOUR_PREFIX=..., FLAVOUR_CC=..., FLAVOUR_CXX=...
#   and FLAVOUR_CFLAGS=... (compiler and flags to build an extension against
#   it) and FLAVOUR_RUNTIME=... (the shared sanitizer runtime that a program
#   not built with it, such as Apache, must preload to load the engine's
#   module), FLAVOUR being ASAN or TSAN.
# Each flavour is cached in its own folder, keyed by version and flags.
# MLD_JOBS caps the build's parallel jobs (default: all cores).
set -euo pipefail

flavour=${1:-zts}
cache_root=${MOORLANTERN_CACHE:-/var/cache/moorlantern_debugger}
zts_flags="--enable-zts --enable-debug --disable-all --enable-cli --enable-opcache --with-apxs2=/usr/bin/apxs2"
packages=(build-essential autoconf pkg-config bison re2c xz-utils dpkg-dev
          php8.2-cli php8.2-dev php8.2-opcache php8.2-apcu
          apache2 apache2-dev curl
          # PHP libraries that the compile hook's corpus test compiles
          php-twig php-monolog php-symfony-console php-league-commonmark)

log() { printf '[setup] %s\n' "$*" >&2; }
# shellcheck source=scripts/lib/engine-source.sh
. "$(dirname "$0")/lib/engine-source.sh"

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

# What each flavour adds to the thread-safe debug engine: configure
# options, the configure variables (compiler and flags) and the make
# variables, all part of the cache key, and the flags an extension built
# against it must use as well.
flags=$zts_flags
build_vars=()
make_vars=()
source_edit=""
cc=cc cxx=c++
ext_cflags=""
runtime=""
tools=()
case "$flavour" in
  zts) ;;
  nts) tools=(valgrind) ;;
  asan)
    # The engine's own options put -fsanitize late into its flags, after the
    # configure checks, and add what its allocator needs under ASan
    # (ZEND_TRACK_ARENA_ALLOC, no object-size check of its unions).
    # The options make every UBSan finding fatal at once; made recoverable
    # again (after them, through the Makefile's EXTRA_CFLAGS), findings
    # still end the process (UBSAN_OPTIONS=halt_on_error=1) but the engine's
    # own can be suppressed by name.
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
    # not built with it (Apache) can preload; clang 14's shared TSan runtime
    # crashes any program here when preloaded, even /bin/true.
    build_vars=("CFLAGS=-g -O1 -fsanitize=thread -fno-omit-frame-pointer"
                "CXXFLAGS=-g -O1 -fsanitize=thread -fno-omit-frame-pointer"
                "LDFLAGS=-fsanitize=thread")
    ext_cflags="-fsanitize=thread -fno-omit-frame-pointer"
    # The engine loads modules with RTLD_DEEPBIND, which the sanitizer
    # runtimes refuse, and resolves some functions through ifunc resolvers,
    # which run before the runtime is set up; it leaves both out when
    # clang says it builds with TSan, and GCC says so differently.
    source_edit='s/!defined(__SANITIZE_ADDRESS__) \&\& !__has_feature(memory_sanitizer)/& \&\& !__has_feature(thread_sanitizer)/; s/__has_feature(thread_sanitizer)/(& || defined(__SANITIZE_THREAD__))/g'
    runtime=libtsan.so.2
    tools=(libtsan2)
    ;;
  *) log "unknown engine flavour '$flavour' (zts, asan, tsan or nts)"; exit 2 ;;
esac
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  log "installing $p for the $flavour engine"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p" >&2 ||
    { apt-get update -q >&2; DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$p" >&2; }
done

if [ "$flavour" = nts ]; then
  echo "NTS_PHP_CONFIG=/usr/bin/php-config8.2"
  exit 0
fi

# The default engine's key is its configure options alone, so that its
# existing cache stays valid.
flags_hash=$(printf '%s' "$flags${build_vars[*]:+ ${build_vars[*]}}${make_vars[*]:+ ${make_vars[*]}}${source_edit:+ $source_edit}" | sha1sum | cut -c1-12)

# Debian versions carry characters ("~", ":") that are awkward in paths.
folder_name() { printf '%s' "$1" | tr -c 'A-Za-z0-9.\n-' '_'; }

find_cached() {
  local v
  for v in "${versions[@]}"; do
    local d="$cache_root/php-$flavour-$(folder_name "$v")-${flags_hash}"
    if [ -x "$d/bin/php" ] && [ -f "$d/.complete" ]; then echo "$d"; return 0; fi
  done
  return 1
}

# Fetches the newest source that can be had, unpacks it into a work folder,
# builds and installs it into the cache; prints the engine's folder.
build_engine() {
  fetch_engine_source || return 1
  local got=$source_version tarball=$source_tarball

  local prefix="$cache_root/php-$flavour-$(folder_name "$got")-${flags_hash}"
  local work="$cache_root/build-$flavour-$(folder_name "$got")-${flags_hash}"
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
  log "configuring PHP $got ($flavour, thread-safe debug): $flags ${build_vars[*]} ${make_vars[*]}"
  # shellcheck disable=SC2086
  ./configure --prefix="$prefix" $flags "${build_vars[@]}" >configure.log 2>&1 || { tail -40 configure.log >&2; return 1; }
  log "building with $jobs jobs (progress: objects compiled)"
  local total done_objs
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
  mkdir -p "$prefix/apache2"
  cp libs/libphp.so "$prefix/apache2/libphp.so"
  cd "$cache_root"
  rm -rf "$work"
  touch "$prefix/.complete"
  log "$flavour engine ready in $prefix"
  echo "$prefix"
}

enable_sources
list_source_versions || { log "no php8.2 source package listed"; exit 1; }

if prefix=$(find_cached); then
  log "reusing the $flavour engine in $prefix"
else
  prefix=$(build_engine) || exit 1
fi

if [ "$flavour" = zts ]; then
  echo "NTS_PHP_CONFIG=/usr/bin/php-config8.2"
  echo "ZTS_PREFIX=$prefix"
else
  upper=$(printf '%s' "$flavour" | tr a-z A-Z)
  echo "${upper}_PREFIX=$prefix"
  echo "${upper}_CC=$cc"
  echo "${upper}_CXX=$cxx"
  echo "${upper}_CFLAGS=$ext_cflags"
  echo "${upper}_RUNTIME=$(realpath "$("$cc" -print-file-name="$runtime")")"
fi
