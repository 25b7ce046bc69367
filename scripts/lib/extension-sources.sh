# shellcheck shell=bash
# What makes up the extension's sources, in one place: every script that
# builds the extension (the test command and the reliability runs through
# build_extension in suite-functions.sh, the soak, the demo, the benchmarks)
# copies them into its build folder with copy_extension_sources and runs
# phpize there. Sourced; needs nothing set.

mld_repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Copies the extension's sources into DIR (created if missing), in place of
# any earlier copy there: config.m4 and src/ always, the root header and
# composer.json where they exist.
copy_extension_sources() {
  local dir=$1 item
  mkdir -p "$dir" || return 1
  for item in config.m4 src php_moorlantern_debugger.h composer.json; do
    rm -rf "${dir:?}/$item"
    if [ -e "$mld_repository/$item" ]; then
      cp -r "$mld_repository/$item" "$dir/" || return 1
    elif [ "$item" = config.m4 ] || [ "$item" = src ]; then
      echo "[build] $mld_repository/$item is missing" >&2
      return 1
    fi
  done
}

# Copies what the .phpt suite reaches beside tests/ into DIR, in place of
# any earlier copy: tests/, the agent and the demo (../../agent, ../../demo)
# and the web console's PHP and page (../../console), without its npm
# packages.
copy_test_folders() {
  local dir=$1 item
  mkdir -p "$dir/console" || return 1
  for item in tests agent demo; do
    rm -rf "${dir:?}/$item"
    cp -r "$mld_repository/$item" "$dir/" || return 1
  done
  for item in bin src public web assets; do
    rm -rf "${dir:?}/console/$item"
    cp -r "$mld_repository/console/$item" "$dir/console/" || return 1
  done
}
