#!/usr/bin/env bash
# Checks a build of the extension made by build_extension (BUILD/build.log
# holds what phpize, configure and make printed; BUILD/src is where they
# ran): nothing printed an error, nor a compiler warning about our sources;
# the parts use one another in one direction only (below); the module
# exports get_module alone, so nothing of ours can clash with the
# symbols of another module loaded with global symbols; and no object file
# defines an external function or variable that no other object uses, which
# should then be static. The function handlers (declared by the generated
# argument information) and the module entry are external by design.
set -uo pipefail

build=${1:?usage: check-build.sh BUILD_FOLDER}
module="$build/src/modules/moorlantern_debugger.so"
[ -f "$module" ] || { echo "[build] no module in $build/src"; exit 1; }
failed=0

# "error" anywhere (configure's clean-up once failed on a folder named
# core), and warnings that name a file of ours; autoconf's own notices about
# PHP's macros are not ours, nor libtool's note when two of its parallel
# compilations make the same .libs folder at once.
if grep -inE 'error|cannot' "$build/build.log" \
  | grep -vE -- "-Werror|_error\.(c|h|o|lo)|zend_exceptions|mkdir: cannot create directory '[^']*\.libs': File exists" \
  >"$build/build-errors.txt"; then
  echo "[build] the build printed errors:"
  head -20 "$build/build-errors.txt"
  failed=1
fi
if grep -E '(^|/)src/[a-z_/]+\.(cpp|h):[0-9]+:[0-9]+: warning' "$build/build.log" >"$build/build-warnings.txt"; then
  echo "[build] the compiler warned about our sources:"
  head -20 "$build/build-warnings.txt"
  failed=1
fi

exported=$(nm -D --defined-only "$module" | awk '{print $3}')
if [ "$exported" != "get_module" ]; then
  echo "[build] the module exports more than get_module:"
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
      echo "[build] ${o#"$build/"} defines $(printf '%s' "$symbol" | c++filt), which no other file uses: make it static"
      failed=1
    fi
  done
done

# The parts, each a folder of src/, use one another downwards only: the
# compile hook (ast) the kinds, the kinds (snapshot, logpoint; not each
# other) the breakpoint unit, that the statements, and all of them the core.
# The module file uses them all; of it, the parts use the per-thread state
# alone.
edges=$(for o in "${objects[@]}"; do
  part=$(printf '%s' "${o#"$build/src/"}" | sed -E 's#^src/([a-z_]+)/\.libs/.*#\1#; s#^src/\.libs/.*#module#')
  nm -g --defined-only "$o" | awk -v p="$part" '$2 ~ /^[TDBRWVu]$/ {print "def", p, $3}'
  nm -u "$o" | awk -v p="$part" '{print "use", p, $2}'
done | awk '
  BEGIN { rank["core"] = 1; rank["statement"] = 2; rank["breakpoint"] = 3; rank["snapshot"] = 4;
          rank["logpoint"] = 4; rank["ast"] = 5; rank["module"] = 6 }
  $1 == "def" { home[$3] = $2; next }
  { uses[NR] = $2 " " $3 }
  END {
    for (k in uses) {
      split(uses[k], u, " ")
      from = u[1]; symbol = u[2]; to = home[symbol]
      if (to == "" || to == from) continue
      if (to == "module" && symbol ~ /moorlantern_debugger_globals|tsrm_ls_cache/) continue
      if (!(from in rank) || !(to in rank) || rank[to] >= rank[from]) print from " uses " to ": " symbol
    }
  }' | sort -u)
if [ -n "$edges" ]; then
  echo "[build] a part uses one above it or beside it:"
  printf '%s\n' "$edges" | c++filt | head -20
  failed=1
fi

if [ "$failed" = 0 ]; then
  echo "[build] no error or warning; parts used downwards only; exports get_module alone; no external symbol is used in one file only (${#objects[@]} objects)"
fi
exit "$failed"
