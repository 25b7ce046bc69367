# shellcheck shell=bash
# The engine versions the extension is built and tested on, one entry each;
# adding a version is adding its line here. Sourced by the scripts that take
# a version (MLD_PHP) and by scripts/lib/engine-source.sh.
#
#   VERSION  SOURCE-SUITES                 NTS
#
# SOURCE-SUITES: the Debian suites whose source package phpVERSION is built
# here, "-" for the suites the machine's own entries list already; their
# deb-src entries are written when missing, from the machine's own (see
# engine-source.sh). NTS: "debian" when Debian's packages of this machine
# give the release NTS engine (phpVERSION-cli, -dev, -opcache), "build" when
# setup-engines.sh builds it from the source.
engine_versions=(
  "8.2     -                             debian"
  "8.4     trixie,trixie-security        build"
)

# The versions, in the table's order.
engine_version_list() {
  local entry
  for entry in "${engine_versions[@]}"; do
    printf '%s\n' "${entry%% *}"
  done
}

# Sets $version_suites and $version_nts from the entry of VERSION; fails
# for a version the table lacks.
version_suites="" version_nts=""
engine_version_entry() {
  local entry fields
  for entry in "${engine_versions[@]}"; do
    read -ra fields <<<"$entry"
    if [ "${fields[0]}" = "$1" ]; then
      version_suites=${fields[1]} version_nts=${fields[2]}
      return 0
    fi
  done
  return 1
}

# The versions that MLD_PHP names (comma- or space-separated; DEFAULT when it
# is unset or empty, "all" for every version), one a line; fails, saying so
# on stderr, on a version the table lacks.
chosen_engine_versions() {
  local chosen=${MLD_PHP:-$1} v
  [ "$chosen" = all ] && chosen=$(engine_version_list)
  for v in ${chosen//,/ }; do
    if ! engine_version_entry "$v"; then
      echo "unknown engine version '$v' in MLD_PHP (one of: $(engine_version_list | tr '\n' ' '))" >&2
      return 1
    fi
    printf '%s\n' "$v"
  done
}
