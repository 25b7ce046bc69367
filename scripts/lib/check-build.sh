#!/usr/bin/env bash
# Checks a build of the extension (the folder where phpize and make ran):
# the module exports get_module alone, so nothing of ours can clash with the
# symbols of another module loaded with global symbols; and no object file
# defines an external function or variable that no other object uses, which
# should then be static. The function handlers (declared by the generated
# argument information) and the module entry are external by design.
set -uo pipefail

build=${1:?usage: check-symbols.sh BUILD_FOLDER}
module="$build/modules/moorlantern_debugger.so"
[ -f "$module" ] || { echo "[symbols] no module in $build"; exit 1; }
failed=0

exported=$(nm -D --defined-only "$module" | awk '{print $3}')
if [ "$exported" != "get_module" ]; then
  echo "[symbols] the module exports more than get_module:"
  printf '%s\n' "$exported" | grep -vx get_module
  failed=1
fi

mapfile -t objects < <(find "$build/src" -path '*/.libs/*.o' | sort)
undefined=$(for o in "${objects[@]}"; do nm -u "$o" | awk -v o="$o" '{print o, $2}'; done)
for o in "${objects[@]}"; do
  for symbol in $(nm -g --defined-only "$o" | awk '$2 ~ /^[TDBR]$/ {print $3}'); do
    case "$symbol" in
      get_module | moorlantern_debugger_module_entry | _Z*zif_moorlantern_debugger_*) continue ;;
    esac
    if ! printf '%s\n' "$undefined" | awk -v o="$o" -v s="$symbol" '$1 != o && $2 == s {found = 1} END {exit !found}'; then
      echo "[symbols] ${o#"$build/"} defines $(printf '%s' "$symbol" | c++filt), which no other file uses: make it static"
      failed=1
    fi
  done
done

if [ "$failed" = 0 ]; then
  echo "[symbols] exports get_module alone; no external symbol is used in one file only (${#objects[@]} objects)"
fi
exit "$failed"
