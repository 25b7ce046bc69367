# shellcheck shell=bash
# Tests of the repository's own tooling, each on a scratch repository made
# for it: the format check (scripts/check-format.sh with
# scripts/lib/editorconfig-check.awk, against this repository's
# .editorconfig and .clang-format), copy_extension_sources
# (scripts/lib/extension-sources.sh), the root composer.json, the build
# check (scripts/lib/check-build.sh), the transparency run's verdicts
# (scripts/lib/transparency/compare.php), the deb-src entries that
# scripts/lib/engine-source.sh writes and the engine versions a command takes
# (scripts/lib/engine-versions.sh). Run by scripts/test.sh; takes a few
# seconds. Ends with "N passed, N failed".
#
#   bash scripts/lib/tooling-tests.sh
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d /tmp/moorlantern-tooling.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0

pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() {
  failed=$((failed + 1))
  echo "not ok - $1"
  [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/    /'
}

# A repository holding this one's format check and style files, and the
# files given as pairs of path and printf format.
new_repository() {
  local dir=$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir/scripts/lib"
  cp "$root/scripts/check-format.sh" "$dir/scripts/"
  cp "$root/scripts/lib/editorconfig-check.awk" "$dir/scripts/lib/"
  cp "$root/.editorconfig" "$root/.clang-format" "$dir/"
  git -C "$dir" init -q
  while [ $# -gt 0 ]; do
    mkdir -p "$(dirname "$dir/$1")"
    # shellcheck disable=SC2059
    printf -- "$2" >"$dir/$1" || return 1
    shift 2
  done
}

# A check's verdict against what was expected: EXPECTED is "pass", or a text
# that the report OUT must contain when the check fails (STATUS non-zero).
judge() {
  local name=$1 status=$2 out=$3 expected=$4
  if [ "$expected" = pass ]; then
    if [ $status -eq 0 ]; then pass "$name"; else fail "$name: expected to pass" "$out"; fi
  elif [ $status -eq 0 ]; then
    fail "$name: expected to fail with '$expected'" "$out"
  elif ! grep -qF -- "$expected" <<<"$out"; then
    fail "$name: the report lacks '$expected'" "$out"
  else
    pass "$name"
  fi
}

# Runs the check in a repository holding FILE with CONTENT; EXPECTED is
# "pass" or a text its report must contain (it must then fail).
check_case() {
  local name=$1 file=$2 content=$3 expected=$4
  local dir="$scratch/case" out
  new_repository "$dir" "$file" "$content"
  out=$(bash "$dir/scripts/check-format.sh" 2>&1)
  judge "$name" $? "$out" "$expected"
}

# The text rules: what each file type's section of .editorconfig asks, the
# sections of a .phpt that are compared byte for byte, which files are left
# out, and how globs with and without a folder match.
text_cases=(
  "trailing space in PHP|agent/x.php|<?php\n\$a = 1; \n|agent/x.php:2: trailing whitespace"
  "trailing tab in a text file|notes.txt|a\tb\t\n|notes.txt:1: trailing whitespace"
  "tab inside a line is no indentation|notes.txt|a\tb\n|pass"
  "PHP indented with a tab|agent/x.php|<?php\nif (1) {\n\techo 1;\n}\n|agent/x.php:3: indented with a tab"
  "PHP indented with spaces then a tab|x.inc|<?php\n    \t\$a = 1;\n|x.inc:2: indented with a tab"
  "no final newline|x.php|<?php\n\$a = 1;|x.php: no newline at the end"
  "carriage returns|x.php|<?php\r\n\$a = 1;\r\n|x.php:1: carriage return"
  "phpt: expected output keeps its whitespace and tabs|tests/a.phpt|--TEST--\nt\n--FILE--\n<?php\necho \"a \\\\n\\\\tb\";\n--EXPECT--\na \n\tb\n|pass"
  "phpt: EXPECTF and STDIN too|tests/a.phpt|--TEST--\nt\n--STDIN--\nin \n--FILE--\n<?php\n--EXPECTF--\n%%s \n|pass"
  "phpt: trailing space in the code|tests/a.phpt|--TEST--\nt\n--FILE--\n<?php echo 1; \n--EXPECT--\n1\n|tests/a.phpt:4: trailing whitespace"
  "phpt: code after the expected output is checked again|tests/a.phpt|--TEST--\nt\n--FILE--\n<?php\n--EXPECT--\nx \n--CLEAN--\n<?php \n|tests/a.phpt:8: trailing whitespace"
  "phpt: code indented with a tab|tests/a.phpt|--TEST--\nt\n--FILE--\n<?php\nif (1) {\n\techo 1;\n}\n--EXPECT--\n1\n|tests/a.phpt:6: indented with a tab"
  "shell indented with a tab, at any depth|deep/er/x.sh|if true; then\n\techo\nfi\n|deep/er/x.sh:2: indented with a tab"
  "shell script without extension, named by its path|.ci/run|#!/usr/bin/env bash\nif true; then\n\techo\nfi\n|.ci/run:3: indented with a tab"
  "a path glob does not match the same name deeper down|other/.ci/run|\tx\n|pass"
  "the PHP viewer without extension|agent/bin/moorlantern-view|#!/usr/bin/env php\n<?php\n\techo 1;\n|agent/bin/moorlantern-view:3: indented with a tab"
  "C indented with spaces|scripts/lib/x.c|int f(void)\n{\n    return 0;\n}\n|scripts/lib/x.c:3: indented with spaces"
  "C block comment continuation lines|scripts/lib/x.c|/*\n * text\n */\nint f(void)\n{\n\treturn 0;\n}\n|pass"
  "valgrind suppressions indented by three spaces|scripts/suppressions/x.supp|{\n   name\n   Memcheck:Leak\n}\n|pass"
  "a file no indent_style covers|LICENSE|\tindented\n    and not\n|pass"
  "binary files are left out|data.bin|\x00\x01 \t\r|pass"
  "empty files pass|empty.php||pass"
  "non-C++ files under src/ are text files|src/core/x.stub.php|<?php \n|src/core/x.stub.php:1: trailing whitespace"
  "generated arginfo is left to the text rules|src/x_arginfo.h|static  const int a=1;\n|pass"
)
if ! command -v git >/dev/null; then
  fail "git is needed to list the files"
else
  for case in "${text_cases[@]}"; do
    IFS='|' read -r name file content expected <<<"$case"
    check_case "format, text: $name" "$file" "$content" "$expected"
  done

  # The C++ rules, with this repository's .clang-format.
  formatted='static int value_of(int *given)\n{\n\treturn given != nullptr ? *given : 0;\n}\n'
  check_case "format, C++: formatted code under src/ passes" src/core/a.cpp "$formatted" pass
  check_case "format, C++: unformatted code under src/ fails" src/core/a.cpp 'static int  value_of( int* given ){return *given;}\n' \
    "src/core/a.cpp: "
  check_case "format, C++: a header at the root is checked" php_x.h 'int  f( );\n' "php_x.h: "
  # The engine's closing macros stay on the line of the brace they follow.
  loop='static void f(HashTable *t)\n{\n\tzval *v;\n\tZEND_HASH_FOREACH_VAL(t, v) {\n\t\tg(v);\n\t} ZEND_HASH_FOREACH_END();\n'
  loop+='\tzend_try {\n\t\tg(v);\n\t} zend_catch {\n\t\tg(v);\n\t} zend_end_try();\n}\n'
  check_case "format, C++: closing macros on the brace's line pass" src/core/a.cpp "$loop" pass
  check_case "format, C++: a closing macro on a line of its own fails" src/core/a.cpp \
    'static void f(HashTable *t)\n{\n\tzval *v;\n\tZEND_HASH_FOREACH_VAL(t, v) {\n\t\tg(v);\n\t}\n\tZEND_HASH_FOREACH_END();\n}\n' \
    "src/core/a.cpp: "
  check_case "format, C++: headers deeper outside src/ are not" scripts/lib/x.h 'int  f( );\n' pass

  # What is listed: files git ignores are not, new files that it does not
  # ignore are; --fix formats the C++ and the check then passes.
  dir="$scratch/listing"
  new_repository "$dir" .gitignore 'build/\n' build/x.php '<?php \n' src/b.cpp 'int  f( );\n'
  out=$(bash "$dir/scripts/check-format.sh" 2>&1)
  if [ $? -ne 0 ] && grep -qF 'src/b.cpp: ' <<<"$out" && ! grep -qF 'build/x.php' <<<"$out"; then
    pass "format: untracked files are checked, ignored ones are not"
  else
    fail "format: untracked files are checked, ignored ones are not" "$out"
  fi
  out=$(bash "$dir/scripts/check-format.sh" --fix 2>&1)
  if [ $? -eq 0 ] && [ "$(cat "$dir/src/b.cpp")" = "int f();" ]; then
    pass "format: --fix formats the C++ in place"
  else
    fail "format: --fix formats the C++ in place" "$out"$'\n'"$(cat "$dir/src/b.cpp")"
  fi
  out=$(cd / && bash "$dir/scripts/check-format.sh" 2>&1)
  if [ $? -eq 0 ] && grep -q '^\[format\] passed: 1 C++ files' <<<"$out"; then
    pass "format: runs from any folder on its own repository"
  else
    fail "format: runs from any folder on its own repository" "$out"
  fi
fi

# copy_extension_sources: the required files, the optional ones where they
# exist, an earlier copy replaced rather than nested, a missing required
# file refused.
sources_repository() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir/scripts/lib" "$dir/src/core"
  cp "$root/scripts/lib/extension-sources.sh" "$dir/scripts/lib/"
  echo 'dnl config' >"$dir/config.m4"
  echo 'int a;' >"$dir/src/core/a.cpp"
}
copy_in() { (cd / && . "$1/scripts/lib/extension-sources.sh" && copy_extension_sources "$2") 2>&1; }

dir="$scratch/sources"
sources_repository "$dir"
out=$(copy_in "$dir" "$scratch/copy1")
if [ $? -eq 0 ] && [ -f "$scratch/copy1/config.m4" ] && [ -f "$scratch/copy1/src/core/a.cpp" ] \
  && [ ! -e "$scratch/copy1/php_moorlantern_debugger.h" ] && [ ! -e "$scratch/copy1/composer.json" ]; then
  pass "sources: config.m4 and src/, nothing optional that does not exist"
else
  fail "sources: config.m4 and src/, nothing optional that does not exist" "$out"$'\n'"$(cd "$scratch/copy1" 2>/dev/null && find . | sort)"
fi

echo '#define X 1' >"$dir/php_moorlantern_debugger.h"
echo '{}' >"$dir/composer.json"
out=$(copy_in "$dir" "$scratch/copy2/deeper")
if [ $? -eq 0 ] && [ -f "$scratch/copy2/deeper/php_moorlantern_debugger.h" ] && [ -f "$scratch/copy2/deeper/composer.json" ]; then
  pass "sources: the root header and composer.json where they exist, into a folder made for them"
else
  fail "sources: the root header and composer.json where they exist, into a folder made for them" "$out"
fi

rm "$dir/src/core/a.cpp"
echo 'int b;' >"$dir/src/core/b.cpp"
out=$(copy_in "$dir" "$scratch/copy2/deeper")
if [ $? -eq 0 ] && [ ! -e "$scratch/copy2/deeper/src/src" ] && [ ! -e "$scratch/copy2/deeper/src/core/a.cpp" ] \
  && [ -f "$scratch/copy2/deeper/src/core/b.cpp" ]; then
  pass "sources: a second copy replaces the first"
else
  fail "sources: a second copy replaces the first" "$out"$'\n'"$(cd "$scratch/copy2/deeper" && find . | sort)"
fi

for required in config.m4 src; do
  sources_repository "$dir"
  rm -rf "${dir:?}/$required"
  out=$(copy_in "$dir" "$scratch/copy3")
  if [ $? -ne 0 ] && grep -qF "$required is missing" <<<"$out"; then
    pass "sources: refused without $required"
  else
    fail "sources: refused without $required" "$out"
  fi
done

# The root composer.json, the package PIE installs the extension from,
# against what PIE reads from it and what the sources say: the module's
# name, configure options that config.m4 declares, the engine versions the
# sources build for, and a name of its own beside the agent's package.
package_report=$(php8.2 -n -d display_errors=stderr -- "$root" <<'PHP' 2>&1
<?php
[, $root] = $argv;
$problems = [];
$package = json_decode((string) file_get_contents("$root/composer.json"), true);
if (!is_array($package)) {
    echo "composer.json is not a JSON object\n";
    exit(1);
}
$ext = $package['php-ext'] ?? null;
if (($package['type'] ?? null) !== 'php-ext') {
    $problems[] = 'type is not "php-ext"';
}
if (!preg_match('{^[a-z0-9]([_.-]?[a-z0-9]+)*/[a-z0-9](([_.]|-{1,2})?[a-z0-9]+)*$}', $package['name'] ?? '')) {
    $problems[] = 'name is not a Composer package name';
}
foreach (['description', 'license'] as $key) {
    if (!is_string($package[$key] ?? null) || $package[$key] === '') {
        $problems[] = "$key is missing";
    }
}
if (!is_array($ext)) {
    $problems[] = 'no php-ext section';
    $ext = [];
}
$types = ['extension-name' => 'string', 'priority' => 'integer', 'support-zts' => 'boolean',
    'support-nts' => 'boolean', 'build-path' => 'string', 'download-url-method' => 'string',
    'os-families' => 'array', 'os-families-exclude' => 'array', 'configure-options' => 'array'];
foreach ($ext as $key => $value) {
    if (!isset($types[$key])) {
        $problems[] = "php-ext.$key is no key PIE reads";
    } elseif (gettype($value) !== $types[$key]) {
        $problems[] = "php-ext.$key is not of type {$types[$key]}";
    }
}
$config = (string) file_get_contents("$root/config.m4");
if (!preg_match('/PHP_NEW_EXTENSION\(\[?(\w+)/', $config, $m) || ($ext['extension-name'] ?? null) !== $m[1]) {
    $problems[] = 'php-ext.extension-name is not the module config.m4 builds (' . ($m[1] ?? '?') . ')';
}
preg_match_all('/PHP_ARG_(ENABLE|WITH)\(\[?([\w-]+)/', $config, $declared, PREG_SET_ORDER);
$known = [];
foreach ($declared as [, $kind, $name]) {
    $known[strtolower($kind) . ':' . str_replace('-', '_', $name)] = true;
}
foreach ($ext['configure-options'] ?? [] as $i => $option) {
    $name = is_array($option) ? ($option['name'] ?? '') : '';
    if (array_diff(array_keys((array) $option), ['name', 'description', 'needs-value'])) {
        $problems[] = "configure-options[$i] has keys PIE does not read";
    }
    if (!is_string($name) || !preg_match('/^(enable|disable|with|without)-([a-zA-Z0-9][a-zA-Z0-9_-]*)$/', $name, $m)) {
        $problems[] = "configure-options[$i].name is no configure option name";
        continue;
    }
    $kind = in_array($m[1], ['enable', 'disable'], true) ? 'enable' : 'with';
    if (!isset($known[$kind . ':' . str_replace('-', '_', $m[2])])) {
        $problems[] = "configure-options[$i] ($name) is not declared in config.m4";
    }
    if (!is_string($option['description'] ?? null)) {
        $problems[] = "configure-options[$i] has no description";
    }
}
// The engine versions the sources accept: one "#if" or "#elif" entry
// "PHP_VERSION_ID >= LOW && PHP_VERSION_ID < HIGH" each, the last "#else" an "#error".
$ranges = [];
$headers = array_merge(glob("$root/*.h") ?: [], iterator_to_array(new RegexIterator(
    new RecursiveIteratorIterator(new RecursiveDirectoryIterator("$root/src", FilesystemIterator::SKIP_DOTS)),
    '/\.(h|cpp)$/'), false));
foreach ($headers as $file) {
    $text = (string) file_get_contents((string) $file);
    if (preg_match('/\n#else\s*\n#error "[^"]*supports/', $text)
        && preg_match_all('/^#(?:el)?if PHP_VERSION_ID >= (\d+) && PHP_VERSION_ID < (\d+)$/m', $text, $m, PREG_SET_ORDER)) {
        $ranges = array_map(fn($entry) => [(int) $entry[1], (int) $entry[2]], $m);
    }
}
$version = fn(int $id) => intdiv($id, 10000) . '.' . intdiv($id, 100) % 100;
$wanted = implode(' || ', array_map(fn($range) => ">={$version($range[0])} <{$version($range[1])}", $ranges));
if ($ranges === []) {
    $problems[] = 'no PHP_VERSION_ID entries under src/ to compare require.php with';
} elseif (($package['require']['php'] ?? null) !== $wanted) {
    $problems[] = "require.php is not \"$wanted\", the versions the sources build for";
}
$agent = json_decode((string) file_get_contents("$root/agent/composer.json"), true);
if (($agent['name'] ?? null) === ($package['name'] ?? null) || ($agent['type'] ?? null) === 'php-ext') {
    $problems[] = 'the agent package and the extension package are not told apart';
}
echo $problems ? implode("\n", $problems) . "\n" : '';
exit($problems ? 1 : 0);
PHP
)
if [ $? -eq 0 ]; then
  pass "package: composer.json has what PIE reads, in step with config.m4, the sources and the agent"
else
  fail "package: composer.json has what PIE reads, in step with config.m4, the sources and the agent" "$package_report"
fi


# The build check (scripts/lib/check-build.sh) on small builds made here:
# objects in the folders of the parts, a module linked from them, and a
# build log. Each case adds one fault to a clean build.
build_case() {
  local name=$1 fault=$2 expected=$3
  local dir="$scratch/build" out
  rm -rf "$dir"
  mkdir -p "$dir/src/src/core/.libs" "$dir/src/src/statement/.libs" "$dir/src/src/.libs" "$dir/src/modules"
  printf 'int core_value(int a) { return a + 1; }\n' >"$dir/core.cpp"
  printf 'int core_value(int);\nint statement_value(int a) { return core_value(a); }\n' >"$dir/statement.cpp"
  printf 'int statement_value(int);\nextern "C" __attribute__((visibility("default"))) int get_module() { return statement_value(1); }\n' \
    >"$dir/module.cpp"
  printf 'checking for g++... g++\n' >"$dir/build.log"
  case "$fault" in
    upward) printf 'int statement_value(int);\nint core_value(int a) { return statement_value(a); }\nint statement_value(int a);\n' >"$dir/core.cpp"
            printf 'int core_value(int);\nint statement_value(int a) { return a; }\nint use_core(int a) { return core_value(a); }\n' >"$dir/statement.cpp"
            printf 'int statement_value(int);\nint use_core(int);\nextern "C" __attribute__((visibility("default"))) int get_module() { return statement_value(1) + use_core(1); }\n' >"$dir/module.cpp" ;;
    lonely) printf 'int lonely(int a) { return a; }\n' >>"$dir/core.cpp" ;;
    exported) printf '__attribute__((visibility("default"))) int exported_too = 1;\nint use_exported() { return exported_too; }\n' >>"$dir/module.cpp"
              printf 'int use_exported();\nint reach_module() { return use_exported(); }\n' >>"$dir/core.cpp"
              printf 'int reach_module();\nint also_core(int a) { return reach_module() + a; }\n' >>"$dir/statement.cpp" ;;
    error) printf 'configure: error: something went wrong\n' >>"$dir/build.log" ;;
    warning) printf '/x/src/src/core/a.cpp:3:5: warning: unused variable\n' >>"$dir/build.log" ;;
    libtool-race) printf "mkdir: cannot create directory 'src/core/.libs': File exists\n" >>"$dir/build.log" ;;
  esac
  g++ -fvisibility=hidden -fPIC -c "$dir/core.cpp" -o "$dir/src/src/core/.libs/core.o" &&
    g++ -fvisibility=hidden -fPIC -c "$dir/statement.cpp" -o "$dir/src/src/statement/.libs/statement.o" &&
    g++ -fvisibility=hidden -fPIC -c "$dir/module.cpp" -o "$dir/src/src/.libs/moorlantern_debugger.o" &&
    g++ -shared -o "$dir/src/modules/moorlantern_debugger.so" "$dir"/src/src/*/.libs/*.o "$dir"/src/src/.libs/*.o ||
    { fail "$name: the small build did not build"; return; }
  out=$(bash "$root/scripts/lib/check-build.sh" "$dir" 2>&1)
  judge "$name" $? "$out" "$expected"
}
if command -v g++ >/dev/null; then
  build_case "build: a clean build passes" none pass
  build_case "build: the core using statements fails" upward "core uses statement: statement_value(int)"
  build_case "build: an external function used in its own file alone fails" lonely "defines lonely(int), which no other file uses"
  build_case "build: a second exported symbol fails" exported "exports more than get_module"
  build_case "build: an error in the build log fails" error "configure: error: something went wrong"
  build_case "build: a compiler warning about our sources fails" warning "the compiler warned about our sources"
  build_case "build: libtool's parallel mkdir note passes" libtool-race pass
else
  fail "build: g++ is needed for the build check's tests"
fi

# The transparency run's verdicts (scripts/lib/transparency/compare.php):
# each case is the test's result in the baseline, with breakpoints, in the
# baseline's second run and in the pass's second run (- for none), whether
# expected-differences.txt lists it, and the section of the report it must
# land in ("none" for a test that does not differ).
compare_case() {
  local name=$1 base=$2 pass=$3 base2=$4 pass2=$5 listed=$6 section=$7
  local dir="$scratch/compare" t=Zend/tests/a.phpt
  rm -rf "$dir"
  mkdir -p "$dir/runs" "$dir/out"
  printf 'PASSED\tZend/tests/same.phpt\n' >"$dir/runs/nts-off-baseline.tsv"
  printf 'PASSED\tZend/tests/same.phpt\n' >"$dir/runs/nts-off-logpoint.tsv"
  [ "$base" = - ] || printf '%s\t%s\n' "$base" "$t" >>"$dir/runs/nts-off-baseline.tsv"
  [ "$pass" = - ] || printf '%s\t%s\n' "$pass" "$t" >>"$dir/runs/nts-off-logpoint.tsv"
  : >"$dir/rb.tsv"; : >"$dir/rp.tsv"
  [ "$base2" = - ] || printf '%s\t%s\n' "$base2" "$t" >"$dir/rb.tsv"
  [ "$pass2" = - ] || printf '%s\t%s\n' "$pass2" "$t" >"$dir/rp.tsv"
  printf '# comment\n%s\n' "$([ "$listed" = listed ] && echo "$t  reads its own memory figures")" >"$dir/expected.txt"
  printf '\n========OUT========\nfrom the baseline\n========DONE========\nPASS a [/t/tree/%s]\n' "$t" >"$dir/rb.log"
  # the pass's output: the .out file run-tests keeps of a failed test
  : >"$dir/rp.log"
  mkdir -p "$dir/rp.files/Zend/tests"
  printf 'Warning: x\n' >"$dir/rp.files/Zend/tests/a.out"
  local rerun out status report
  rerun=$(php -n "$root/scripts/lib/transparency/compare.php" differing "$dir/runs/nts-off-baseline.tsv" \
    "$dir/runs/nts-off-logpoint.tsv" "$dir/expected.txt")
  out=$(php -n "$root/scripts/lib/transparency/compare.php" judge "$dir/runs/nts-off-baseline.tsv" \
    "$dir/runs/nts-off-logpoint.tsv" "$dir/expected.txt" "$dir/rb.tsv" "$dir/rp.tsv" "$dir/rb.log" "$dir/rp.log" \
    "$dir/rp.files" /t/tree "$dir/out" nts off logpoint "1 1 1" "2 2 2" 2>&1)
  status=$?
  report=$(cat "$dir/out/differing.txt" 2>/dev/null)
  local wanted_rerun=""
  [ "$section" = none ] || [ "$listed" = listed ] || wanted_rerun=$t
  if [ "$rerun" != "$wanted_rerun" ]; then
    fail "$name: tests to run again: '$rerun', expected '$wanted_rerun'"
  elif [ "$section" = differing ] && [ $status -eq 0 ]; then
    fail "$name: expected to fail" "$report"
  elif [ "$section" != differing ] && [ $status -ne 0 ]; then
    fail "$name: expected to pass" "$out"$'\n'"$report"
  elif [ "$section" != none ] && ! grep -A1 "^## $section" <<<"$report" | grep -qF "$t"; then
    fail "$name: the test is not under '$section'" "$report"
  elif [ "$section" = differing ] &&
       ! { grep -qx 'from the baseline' "$dir/out/tests/$t/baseline.out" &&
           grep -qx 'Warning: x' "$dir/out/tests/$t/logpoint.out"; }; then
    fail "$name: the two outputs were not kept" "$(ls -R "$dir/out/tests" 2>&1)"
  else
    pass "$name"
  fi
}
compare_cases=(
  "transparency: the same result|PASSED|PASSED|-|-|no|none"
  "transparency: a pass that fails|PASSED|FAILED|PASSED|FAILED|no|differing"
  "transparency: a skip that becomes a pass|SKIPPED|PASSED|SKIPPED|PASSED|no|differing"
  "transparency: a test missing with breakpoints|PASSED|-|PASSED|-|no|differing"
  "transparency: a difference the second run does not repeat still counts|PASSED|FAILED|PASSED|PASSED|no|differing"
  "transparency: a baseline that changes on its second run is flaky|PASSED|FAILED|FAILED|FAILED|no|flaky"
  "transparency: a listed test is excepted|PASSED|FAILED|-|-|listed|excepted"
)
if command -v php >/dev/null; then
  for c in "${compare_cases[@]}"; do
    IFS='|' read -r name base pass base2 pass2 listed section <<<"$c"
    compare_case "$name" "$base" "$pass" "$base2" "$pass2" "$listed" "$section"
  done
else
  fail "transparency: php is needed for the comparison's tests"
fi

# The deb-src entries that engine-source.sh writes for a version whose
# source package is in another Debian release (8.4's, in trixie and
# trixie-security), on a scratch apt folder: the URI and keyring of the
# machine's entry for the same archive, in deb822 and one-line files, only
# the suites that no entry (switched on) lists yet, and a refusal when an
# archive has no entry to copy. EXPECTED is the file written ("-" for none)
# or, after "fails:", a text of the refusal.
source_entries_case() {
  local name=$1 setup=$2 expected=$3
  local dir="$scratch/apt-$setup" out status written
  rm -rf "$dir"
  mkdir -p "$dir/sources.list.d"
  printf 'ID=debian\nVERSION_CODENAME=bookworm\n' >"$dir/os-release"
  local own='Types: deb
# a mirror snapshot, said in a comment
URIs: http://archive.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/archive.gpg

Types: deb
URIs: http://archive.invalid/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/archive.gpg
'
  case "$setup" in
    deb822) printf '%s' "$own" >"$dir/sources.list.d/debian.sources" ;;
    listed)
      printf '%s' "$own" >"$dir/sources.list.d/debian.sources"
      printf 'Types: deb-src\nURIs: http://other.invalid/debian\nSuites: trixie trixie-security\nComponents: main\n' \
        >"$dir/sources.list.d/mine.sources"
      ;;
    half-listed)
      printf '%s' "$own" >"$dir/sources.list.d/debian.sources"
      printf 'deb-src http://other.invalid/debian trixie main\n' >"$dir/sources.list.d/mine.list"
      ;;
    switched-off)
      printf '%s' "$own" >"$dir/sources.list.d/debian.sources"
      printf 'Types: deb-src\nURIs: http://other.invalid/debian\nSuites: trixie trixie-security\nComponents: main\nEnabled: no\n' \
        >"$dir/sources.list.d/mine.sources"
      ;;
    one-line)
      printf 'deb [arch=amd64 signed-by=/usr/share/keyrings/line.gpg] http://line.invalid/debian bookworm main contrib\n# deb-src http://line.invalid/debian trixie main\ndeb http://line.invalid/debian-security bookworm-security main\n' \
        >"$dir/sources.list"
      ;;
    no-security)
      printf '%s' "$own" | sed '/^$/,$d' >"$dir/sources.list.d/debian.sources"
      ;;
  esac
  out=$(cd / && log() { echo "$*"; } && MLD_APT_SOURCES_DIR="$dir/sources.list.d" MLD_APT_SOURCES_LIST="$dir/sources.list" \
    MLD_OS_RELEASE="$dir/os-release" && . "$root/scripts/lib/engine-source.sh" && engine_version_entry 8.4 &&
    write_source_entries 2>&1)
  status=$?
  written=$(cat "$dir/sources.list.d/moorlantern-trixie-src.sources" 2>/dev/null)
  if [ "${expected#fails:}" != "$expected" ]; then
    if [ $status -eq 0 ] || ! grep -qF -- "${expected#fails:}" <<<"$out" || [ -n "$written" ]; then
      fail "$name: expected a refusal with '${expected#fails:}' and nothing written" "$out"$'\n'"$written"
    else
      pass "$name"
    fi
  elif [ $status -ne 0 ]; then
    fail "$name: refused" "$out"
  elif [ "$expected" = - ] && [ -n "$written" ]; then
    fail "$name: wrote entries though every suite is listed" "$written"
  elif [ "$expected" != - ] && [ "$written" != "$(printf '%b' "$expected")" ]; then
    fail "$name: wrote other entries" "$(diff <(printf '%b\n' "$expected") <(printf '%s\n' "$written"))"
  else
    pass "$name"
  fi
}
both='Types: deb-src\nURIs: http://archive.invalid/debian\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/archive.gpg\n\nTypes: deb-src\nURIs: http://archive.invalid/debian-security\nSuites: trixie-security\nComponents: main\nSigned-By: /usr/share/keyrings/archive.gpg'
source_entries_cases=(
  "deb-src: both suites from the machine's deb822 entries|deb822|$both"
  "deb-src: nothing written when an entry lists both|listed|-"
  "deb-src: only the suite that no entry lists|half-listed|Types: deb-src\nURIs: http://archive.invalid/debian-security\nSuites: trixie-security\nComponents: main\nSigned-By: /usr/share/keyrings/archive.gpg"
  "deb-src: an entry switched off does not count|switched-off|$both"
  "deb-src: a one-line list, its keyring in the options|one-line|Types: deb-src\nURIs: http://line.invalid/debian\nSuites: trixie\nComponents: main\nSigned-By: /usr/share/keyrings/line.gpg\n\nTypes: deb-src\nURIs: http://line.invalid/debian-security\nSuites: trixie-security\nComponents: main"
  "deb-src: no entry of the security archive to copy|no-security|fails:no apt entry for bookworm-security"
)
for c in "${source_entries_cases[@]}"; do
  IFS='|' read -r name setup expected <<<"$c"
  source_entries_case "$name" "$setup" "$expected"
done

# The engine versions a command takes (MLD_PHP): the default when unset,
# every version for "all", a list in the order given, an unknown version
# refused with the known ones named.
versions_case() {
  local name=$1 value=$2 expected=$3 out status
  out=$(. "$root/scripts/lib/engine-versions.sh" && MLD_PHP=$value chosen_engine_versions 8.2 2>&1 | tr '\n' ' ')
  status=${PIPESTATUS[0]}
  if [ "${out% }" = "$expected" ]; then pass "$name"; else fail "$name: got '${out% }', expected '$expected'"; fi
}
versions_case "versions: the default when MLD_PHP is unset" "" "8.2"
versions_case "versions: all" all "8.2 8.4"
versions_case "versions: a list keeps its order" "8.4,8.2" "8.4 8.2"
versions_case "versions: an unknown version is refused" "8.4,7.4" "8.4 unknown engine version '7.4' in MLD_PHP (one of: 8.2 8.4 )"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
