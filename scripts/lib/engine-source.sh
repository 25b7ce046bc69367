# shellcheck shell=bash
# Debian's source package of one engine version (php$engine_version, say
# php8.4): the apt entries that list it, its versions, and the newest source
# that can be fetched, kept in $cache_root/src. Sourced by
# scripts/setup-engines.sh, which builds the engines from it, by
# scripts/transparency.sh, which runs the engine's own tests from it, and by
# scripts/static-build.sh. Needs $cache_root, $engine_version and a
# function log.

# shellcheck source=scripts/lib/engine-versions.sh
. "$(dirname "${BASH_SOURCE[0]}")/engine-versions.sh"

# Where apt's entries and the release's name are read (and the entries
# written); other folders for the tooling tests.
apt_sources_dir=${MLD_APT_SOURCES_DIR:-/etc/apt/sources.list.d}
apt_sources_list=${MLD_APT_SOURCES_LIST:-/etc/apt/sources.list}
os_release=${MLD_OS_RELEASE:-/etc/os-release}

# The machine's entries, one a line: TYPES|URI|SUITE|COMPONENTS|SIGNED-BY,
# one line per suite, from the deb822 files (*.sources) and the one-line
# lists (sources.list, *.list); entries switched off are left out.
apt_entries() {
  local f
  for f in "$apt_sources_dir"/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
           types = uris = suites = comps = signed = ""; enabled = "yes"
           for (i = 1; i <= NF; i++) {
             line = $i
             if (line ~ /^#/) continue
             key = tolower(line); sub(/:.*/, "", key)
             value = line; sub(/^[^:]*:[ \t]*/, "", value)
             if (key == "types") types = value
             else if (key == "uris") uris = value
             else if (key == "suites") suites = value
             else if (key == "components") comps = value
             else if (key == "signed-by") signed = value
             else if (key == "enabled") enabled = tolower(value)
           }
           if (enabled == "no" || types == "") next
           n = split(suites, s, /[ \t]+/); m = split(uris, u, /[ \t]+/)
           for (j = 1; j <= n; j++) for (k = 1; k <= m; k++)
             if (s[j] != "" && u[k] != "") print types "|" u[k] "|" s[j] "|" comps "|" signed
         }' "$f"
  done
  for f in "$apt_sources_list" "$apt_sources_dir"/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" || $1 == "deb-src" {
           type = $1; signed = ""; i = 2
           if ($2 ~ /^\[/) {
             for (; i <= NF; i++) {
               if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
               if ($i ~ /\]$/) { i++; break }
             }
           }
           comps = ""
           for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
           print type "|" $i "|" $(i + 1) "|" comps "|" signed
         }' "$f"
  done
}

# Whether an entry lists the sources of SUITE.
has_source_entry() {
  apt_entries | awk -F'|' -v suite="$1" '$3 == suite && $1 ~ /(^| )deb-src( |$)/ {found = 1} END {exit !found}'
}

# The deb-src entries of the suites in $version_suites (comma-separated)
# that no entry lists yet, written into moorlantern-CODENAME-src.sources
# beside the machine's own, with the URI and keyring of the machine's entry
# for the same archive: trixie-security takes those of the entry for
# bookworm-security on a Debian 12 machine, trixie those of bookworm. Prints
# nothing and fails when an archive has no entry to copy.
write_source_entries() {
  local own suite suffix entry uri signed codename file wanted=() missing=()
  own=$(. "$os_release" 2>/dev/null && printf '%s' "${VERSION_CODENAME:-}")
  IFS=, read -ra wanted <<<"$version_suites"
  for suite in "${wanted[@]}"; do
    has_source_entry "$suite" || missing+=("$suite")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ -n "$own" ] || { log "the machine's Debian release has no codename in $os_release"; return 1; }
  codename=${missing[0]%%-*}
  file="$apt_sources_dir/moorlantern-$codename-src.sources"
  local text=""
  for suite in "${missing[@]}"; do
    suffix=""
    [ "$suite" != "${suite#*-}" ] && suffix="-${suite#*-}"
    entry=$(apt_entries | awk -F'|' -v suite="$own$suffix" '$3 == suite && $1 ~ /(^| )deb( |$)/ { print; exit }')
    [ -n "$entry" ] || { log "no apt entry for $own$suffix to take the URI of $suite from"; return 1; }
    uri=$(printf '%s' "$entry" | cut -d'|' -f2)
    signed=$(printf '%s' "$entry" | cut -d'|' -f5)
    text+="${text:+$'\n'}Types: deb-src"$'\n'"URIs: $uri"$'\n'"Suites: $suite"$'\n'"Components: main"$'\n'
    [ -n "$signed" ] && text+="Signed-By: $signed"$'\n'
  done
  log "writing the deb-src entries of ${missing[*]} into $file"
  if [ -f "$file" ]; then
    text="$(cat "$file")"$'\n\n'"$text"
  fi
  printf '%s' "$text" >"$file"
}

# The source entries the version needs: those of the machine's own suites
# enabled if they are off, those of other suites written when missing; then
# apt's lists are brought up to date when they lack the package.
enable_sources() {
  engine_version_entry "$engine_version" || { log "unknown engine version $engine_version"; return 1; }
  local f="$apt_sources_dir/debian.sources" changed=0
  if [ "$version_suites" = - ]; then
    if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
      log "enabling deb-src entries in $f"
      sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
      changed=1
    fi
  else
    local before
    before=$(apt_entries | md5sum)
    write_source_entries || return 1
    [ "$before" = "$(apt_entries | md5sum)" ] || changed=1
  fi
  # grep reads all of it: with -q it would stop early, and apt-cache's
  # broken pipe would fail the test under pipefail.
  if [ "$changed" = 1 ] || ! apt-cache showsrc "php$engine_version" 2>/dev/null | grep '^Version:' >/dev/null; then
    apt-get update -q >&2
  fi
}

# The listed versions in $versions, newest first; the newest may lack
# downloadable files.
versions=()
list_source_versions() {
  mapfile -t versions < <(apt-cache showsrc "php$engine_version" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vr | uniq)
  [ ${#versions[@]} -gt 0 ]
}

# The cached tarball of Debian version V (epoch and Debian revision dropped).
source_tarball_of() {
  local upstream=${1%-*}
  upstream=${upstream#*:}
  printf '%s' "$cache_root/src/php${engine_version}_${upstream}.orig.tar.xz"
}

# Fetches the newest listed source that can be had (a tarball already in the
# cache is used as it is): sets $source_version and $source_tarball. With
# "cached-first", the newest listed version already in the cache wins.
source_version="" source_tarball=""
fetch_engine_source() {
  mkdir -p "$cache_root/src"
  local v tarball package="php$engine_version"
  if [ "${1:-}" = cached-first ]; then
    for v in "${versions[@]}"; do
      tarball=$(source_tarball_of "$v")
      if [ -s "$tarball" ]; then
        source_version=$v source_tarball=$tarball
        return 0
      fi
    done
  fi
  for v in "${versions[@]}"; do
    tarball=$(source_tarball_of "$v")
    if [ ! -s "$tarball" ]; then
      log "fetching the source of $package $v"
      if ! (cd "$cache_root/src" && apt-get source --download-only -q "$package=$v" >&2); then
        log "version $v could not be fetched; trying the next one"
        continue
      fi
    fi
    if [ -s "$tarball" ]; then
      source_version=$v source_tarball=$tarball
      return 0
    fi
  done
  log "no $package source could be fetched"
  return 1
}
