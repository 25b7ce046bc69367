#!/usr/bin/env bash
# Regenerates src/moorlantern_debugger_arginfo.h from
# src/moorlantern_debugger.stub.php with php-src's build/gen_stub.php, as
# Debian's php8.2-dev ships it; run it after editing the stub and commit both.
# With --check it writes nothing into the tree: it generates into a temporary
# folder and fails, showing the diff, when the committed header differs.
#
# gen_stub.php looks for nikic/php-parser in a PHP-Parser-<version> folder
# beside itself and, when there is none, downloads it. Here it never does: it
# runs from a temporary copy with such a folder present but empty, and Debian's
# php-parser is loaded through its own autoloader before gen_stub.php starts
# (with an empty PATH, so that no download program could be found anyway).
# Installs php8.2-cli, php8.2-dev and php-parser with apt-get when missing.
set -euo pipefail

mode="write"
case "${1:-}" in
  '') ;;
  --check) mode="check" ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
stub="$root/src/moorlantern_debugger.stub.php"
header="$root/src/moorlantern_debugger_arginfo.h"
php=/usr/bin/php8.2
gen_stub=/usr/lib/php/20220829/build/gen_stub.php
parser_autoload=/usr/share/php/PhpParser/autoload.php

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=()
[ -x "$php" ] || missing+=(php8.2-cli)
[ -f "$gen_stub" ] || missing+=(php8.2-dev)
[ -f "$parser_autoload" ] || missing+=(php-parser)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  echo "[arginfo] installing ${missing[*]}"
  if ! { "${sudo[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; } >"$work/apt.log" 2>&1; then
    echo "[arginfo] installing ${missing[*]} failed:" >&2
    tail -20 "$work/apt.log" >&2
    exit 1
  fi
fi

# The $version in the pattern is gen_stub.php's own variable, not the shell's.
# shellcheck disable=SC2016
parser_version=$(sed -n 's/^ *\$version = "\([0-9][0-9.]*\)";$/\1/p' "$gen_stub")
[ -n "$parser_version" ] || { echo "[arginfo] cannot tell which PHP-Parser version $gen_stub wants" >&2; exit 1; }
cp "$gen_stub" "$work/gen_stub.php"
mkdir "$work/PHP-Parser-$parser_version"
cp "$stub" "$work/moorlantern_debugger.stub.php"
# -n: no ini file of the machine (nor any extension it loads) takes part.
if ! (cd "$work" && env PATH=/nonexistent "$php" -n -d extension=tokenizer \
    -d auto_prepend_file="$parser_autoload" gen_stub.php -f moorlantern_debugger.stub.php >gen_stub.log 2>&1) ||
   [ ! -f "$work/moorlantern_debugger_arginfo.h" ]; then
  echo "[arginfo] gen_stub.php failed on $stub:" >&2
  cat "$work/gen_stub.log" >&2
  exit 1
fi
generated="$work/moorlantern_debugger_arginfo.h"

if [ "$mode" = check ]; then
  if diff -u --label "src/moorlantern_debugger_arginfo.h (committed)" --label "generated from src/moorlantern_debugger.stub.php" \
      "$header" "$generated"; then
    echo "[arginfo] src/moorlantern_debugger_arginfo.h matches the stub"
  else
    echo "[arginfo] src/moorlantern_debugger_arginfo.h is not what the stub generates: run scripts/gen-arginfo.sh and commit the result"
    exit 1
  fi
elif cmp -s "$generated" "$header"; then
  echo "[arginfo] src/moorlantern_debugger_arginfo.h is up to date"
else
  cp "$generated" "$header"
  echo "[arginfo] wrote src/moorlantern_debugger_arginfo.h"
fi
