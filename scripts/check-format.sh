#!/usr/bin/env bash
# The formatting check, two checks in one:
#   clang-format  every .cpp and .h under src/ and the headers at the root
#                 must be as clang-format (14, Debian's clang-format package)
#                 formats them with .clang-format (generated *_arginfo.h
#                 files excepted), with the engine's closing macros kept on
#                 the line of the brace they follow, as the engine writes
#                 them (`} ZEND_HASH_FOREACH_END();`, `} zend_catch {`),
#                 which clang-format 14 cannot be told;
#   text files    every other tracked text file must follow .editorconfig:
#                 a final newline, no carriage return, no trailing
#                 whitespace, indentation of the kind its indent_style says
#                 (see scripts/lib/editorconfig-check.awk; the expected
#                 output of .phpt tests is left alone).
# Tracked files and new files that git does not ignore are checked. Prints
# what does not match and a summary line; exits non-zero when either check
# finds something. CLANG_FORMAT names the clang-format to use.
#
#   bash scripts/check-format.sh          # check
#   bash scripts/check-format.sh --fix    # format the C++ in place first
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: bash scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac

if ! files=$(git ls-files --cached --others --exclude-standard 2>/dev/null); then
  echo "[format] $root is not a git work tree: nothing to list the files by"
  exit 2
fi

cxx=() text=()
while IFS= read -r f; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  case "$f" in
    *_arginfo.h) text+=("$f") ;;
    src/*.cpp | src/*.h) cxx+=("$f") ;;
    */*) text+=("$f") ;;
    *.h) cxx+=("$f") ;;
    *) text+=("$f") ;;
  esac
done < <(printf '%s\n' "$files" | sort -u)

failed=0

# The C++ files: clang-format's output, with a closing macro that it put on
# a line of its own after a brace joined back to the brace.
formatted() {
  "$cf" --style=file "$1" | perl -0pe 's/\}\n[ \t]*(ZEND_HASH_FOREACH_END\(\);|ZEND_HASH_FILL_END\(\);|zend_catch \{|zend_end_try\(\);)/} $1/g'
}
cf=${CLANG_FORMAT:-}
if [ -z "$cf" ]; then
  cf=$(command -v clang-format-14 || command -v clang-format || true)
fi
if [ -z "$cf" ] || ! "$cf" --version >/dev/null 2>&1; then
  cxx_summary="clang-format not installed (apt-get install clang-format)"
  echo "[format] $cxx_summary"
  failed=1
else
  version=$("$cf" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
  [ "$version" = 14 ] || echo "[format] clang-format: version ${version:-unknown}, .clang-format is set for 14"
  unformatted=0 findings=0 shown=0
  for f in ${cxx[@]+"${cxx[@]}"}; do
    if ! wanted=$(formatted "$f"); then
      echo "[format] clang-format failed on $f"
      unformatted=$((unformatted + 1))
      continue
    fi
    if [ "$fix" = 1 ]; then
      printf '%s\n' "$wanted" | cmp -s - "$f" || printf '%s\n' "$wanted" >"$f"
      continue
    fi
    if ! out=$(printf '%s\n' "$wanted" | diff -u "$f" - --label "$f" --label "$f (formatted)"); then
      unformatted=$((unformatted + 1))
      n=$(printf '%s\n' "$out" | grep -c '^@@')
      findings=$((findings + n))
      echo "[format] $f: $n differences from clang-format's output"
      if [ "$shown" -lt 12 ]; then
        printf '%s\n' "$out" | head -$((12 - shown)) | sed 's/^/    /'
        shown=$((shown + $(printf '%s\n' "$out" | head -$((12 - shown)) | wc -l)))
      fi
    fi
  done
  if [ "$unformatted" -gt 0 ]; then
    cxx_summary="$unformatted of ${#cxx[@]} C++ files differ from clang-format's output ($findings places)"
    echo "[format] clang-format: $cxx_summary; 'bash scripts/check-format.sh --fix' formats them"
    failed=1
  else
    cxx_summary="${#cxx[@]} C++ files as .clang-format has them"
  fi
fi

# The other text files: binary ones are left out (grep -I finds no line in them).
checked=()
problems=0
for f in ${text[@]+"${text[@]}"}; do
  [ -s "$f" ] || continue
  grep -qI '' "$f" || continue
  checked+=("$f")
  if [ -n "$(tail -c1 "$f")" ]; then
    echo "$f: no newline at the end (insert_final_newline = true)"
    problems=$((problems + 1))
  fi
done
if [ ${#checked[@]} -gt 0 ]; then
  report=$(awk -f "$root/scripts/lib/editorconfig-check.awk" .editorconfig "${checked[@]}")
  if [ -n "$report" ]; then
    printf '%s\n' "$report" | head -50
    problems=$((problems + $(printf '%s\n' "$report" | wc -l)))
  fi
fi
if [ "$problems" -gt 0 ]; then
  text_summary="$problems problems in ${#checked[@]} text files checked against .editorconfig"
  failed=1
else
  text_summary="${#checked[@]} text files as .editorconfig has them"
fi

if [ "$failed" = 0 ]; then
  echo "[format] passed: $cxx_summary, $text_summary"
else
  echo "[format] FAILED: $cxx_summary; $text_summary"
fi
exit "$failed"
