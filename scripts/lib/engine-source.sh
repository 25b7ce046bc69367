# shellcheck shell=bash
# Debian's source package of the engine (php8.2): its versions, and the
# newest source that can be fetched, kept in $cache_root/src. Sourced by
# scripts/setup-engines.sh, which builds the engines from it, and by
# scripts/transparency.sh, which runs the engine's own tests from it. Needs
# $cache_root and a function log.

# The source entries of the existing apt sources, enabled if they are off.
enable_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    log "enabling deb-src entries in $f"
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    apt-get update -q >&2
  fi
  # grep reads all of it: with -q it would stop early, and apt-cache's
  # broken pipe would fail the test under pipefail.
  if ! apt-cache showsrc php8.2 2>/dev/null | grep '^Version:' >/dev/null; then
    apt-get update -q >&2
  fi
}

# The listed versions in $versions, newest first; the newest may lack
# downloadable files.
versions=()
list_source_versions() {
  mapfile -t versions < <(apt-cache showsrc php8.2 2>/dev/null | sed -n 's/^Version: //p' | sort -Vr | uniq)
  [ ${#versions[@]} -gt 0 ]
}

# Fetches the newest listed source that can be had (a tarball already in the
# cache is used as it is): sets $source_version and $source_tarball. With
# "cached-first", the newest listed version already in the cache wins.
source_version="" source_tarball=""
fetch_engine_source() {
  mkdir -p "$cache_root/src"
  local v upstream tarball
  if [ "${1:-}" = cached-first ]; then
    for v in "${versions[@]}"; do
      upstream=${v%-*}; upstream=${upstream#*:}
      tarball="$cache_root/src/php8.2_${upstream}.orig.tar.xz"
      if [ -s "$tarball" ]; then
        source_version=$v source_tarball=$tarball
        return 0
      fi
    done
  fi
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
    if [ -s "$tarball" ]; then
      source_version=$v source_tarball=$tarball
      return 0
    fi
  done
  log "no php8.2 source could be fetched"
  return 1
}
