#!/usr/bin/env bash
# Fuzzes the statement validator and the two registration functions for a
# bounded time (fuzz/run.php; see "Reliability runs" in README.md). Builds
# the extension for the chosen engine in build/fuzz-ENGINE-VERSION and runs the
# harness's children on that engine; the harness itself runs on Debian's
# PHP, whose tokenizer its independent judge uses.
#
#   FUZZ_ENGINE   asan (default: the ZTS debug engine with AddressSanitizer
#                 and UBSan, falling back to zts when it cannot be built),
#                 zts (the ZTS debug engine, with its leak report) or nts
#                 (the release NTS engine), of the version MLD_PHP names
#                 (default 8.2); the build goes to build/fuzz-ENGINE-VERSION
#   FUZZ_SECONDS  how long to generate inputs (default 300)
#   FUZZ_SEED     the seed; printed, and the same seed repeats a run
#   FUZZ_JOBS     children at a time (default 4); FUZZ_BATCH inputs each
#
# Prints the figures and exits non-zero on any finding; the inputs of the
# findings are saved in build/fuzz/VERSION/findings, and
# `bash scripts/fuzz.sh replay FILE` runs one again on the same engine.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/suite-functions.sh
. "$root/scripts/lib/suite-functions.sh"
choose_one_engine_version
export MLD_PHP=$engine_version

engine=${FUZZ_ENGINE:-asan}
child_env=""
if [ "$engine" = asan ]; then
  if setup=$(bash scripts/setup-engines.sh asan); then
    prefix=$(printf '%s\n' "$setup" | sed -n 's/^ASAN_PREFIX=//p')
    sanitize=$(printf '%s\n' "$setup" | sed -n 's/^ASAN_CFLAGS=//p')
    cc=$(printf '%s\n' "$setup" | sed -n 's/^ASAN_CC=//p')
    cxx=$(printf '%s\n' "$setup" | sed -n 's/^ASAN_CXX=//p')
    build_extension "fuzz-asan-$engine_version" "$prefix/bin/php-config" CC="$cc" CXX="$cxx" \
      "CFLAGS=-g -O1 $sanitize" "CXXFLAGS=-g -O1 $sanitize" "LDFLAGS=-fsanitize=address,undefined" || exit 1
    php="$prefix/bin/php"
    label="asan: PHP $engine_version ZTS debug engine and extension built with clang -fsanitize=address,undefined"
    suppressions="$root/scripts/suppressions"
    # The system allocator, so that AddressSanitizer sees every request
    # allocation and LeakSanitizer reports what is never freed.
    child_env="USE_ZEND_ALLOC=0 ZEND_DONT_UNLOAD_MODULES=1 ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer || true)
      ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.txt
      LSAN_OPTIONS=suppressions=$suppressions/lsan.txt:print_suppressions=0"
  else
    echo "[fuzz] the asan engine could not be set up; fuzzing on the ZTS debug engine"
    engine=zts
  fi
fi
if [ "$engine" = zts ]; then
  setup=$(bash scripts/setup-engines.sh) || { echo "[fuzz] engine setup failed"; exit 1; }
  prefix=$(printf '%s\n' "$setup" | sed -n 's/^ZTS_PREFIX=//p')
  build_extension "fuzz-zts-$engine_version" "$prefix/bin/php-config" || exit 1
  php="$prefix/bin/php"
  label="zts: PHP $engine_version ZTS debug engine (leak report at request end)"
elif [ "$engine" = nts ]; then
  setup=$(bash scripts/setup-engines.sh nts) || { echo "[fuzz] engine setup failed"; exit 1; }
  php_config=$(printf '%s\n' "$setup" | sed -n 's/^NTS_PHP_CONFIG=//p')
  build_extension "fuzz-nts-$engine_version" "$php_config" || exit 1
  php=$("$php_config" --php-binary)
  label="nts: PHP $engine_version NTS release engine"
elif [ "$engine" != asan ]; then
  echo "[fuzz] unknown FUZZ_ENGINE '$engine' (asan, zts or nts)"
  exit 2
fi

export FUZZ_PHP="$php" FUZZ_EXTENSION_DIR="$root/build/fuzz-$engine-$engine_version/extensions" FUZZ_ENGINE="$label" \
  FUZZ_CHILD_ENV="$child_env"
if [ "${1:-}" = replay ]; then
  FUZZ_OUT="$root/build/fuzz-replay" php8.2 -n -d extension=tokenizer "$root/fuzz/run.php" replay "$2"
  exit
fi
rm -rf "$root/build/fuzz/$engine_version"
FUZZ_OUT="$root/build/fuzz/$engine_version" php8.2 -n -d extension=tokenizer -d memory_limit=2G "$root/fuzz/run.php"
