#!/usr/bin/env bash
# The web console's own checks, one stage of the test command: its npm
# packages installed as package-lock.json pins them (npm ci; playwright-core
# downloads no browser), the committed page (console/assets/) checked to be
# what its sources build, and its browser tests (console/tests/, node's test
# runner) in Debian's chromium, headless, against the demo shop with the
# extension built for Debian's PHP 8.2 (build/nts-8.2, or the one given as
# the first argument) and the agent, in the file mode and in the Redis mode
# (a redis-server of the tests' own, which the shop's agent and the console
# share; skipped without Debian's redis-server and php-nrk-predis).
# Screenshots go to build/console-screenshots/.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
extension=${1:-$root/build/nts-8.2/extensions/moorlantern_debugger.so}
[ -f "$extension" ] || { echo "[console] no extension at $extension (the test command builds build/nts-8.2 first)"; exit 1; }
for tool in node npm /usr/bin/chromium php8.2; do
  command -v "$tool" >/dev/null || { echo "[console] $tool is missing (scripts/setup-engines.sh installs it)"; exit 1; }
done

cd "$root/console"
echo "[console] npm ci"
npm ci --no-audit --no-fund --loglevel=error
echo "[console] the committed page is what the sources build"
node build.mjs --check
echo "[console] browser tests"
rm -rf "$root/build/console-screenshots"
MOORLANTERN_CONSOLE_EXTENSION=$extension MOORLANTERN_CONSOLE_PHP=php8.2 \
  MOORLANTERN_CONSOLE_SCREENSHOTS="$root/build/console-screenshots" node --test --test-reporter=tap tests/
