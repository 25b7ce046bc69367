#!/usr/bin/env bash
# Builds the extension against the installed PHP 8.2 and shows it working.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
php_config=${PHP_CONFIG:-php-config8.2}
if ! command -v "$php_config" >/dev/null; then
  echo "[demo] installing PHP 8.2 and its development files"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends php8.2-cli php8.2-dev build-essential autoconf pkg-config
fi

dir="$root/build/demo"
rm -rf "$dir"
mkdir -p "$dir"
cp -r "$root/config.m4" "$root/core" "$root/ast" "$root/snapshot" "$root/logpoint" "$dir/"
echo "[demo] building in $dir"
(cd "$dir" && phpize8.2 >build.log 2>&1 && ./configure --with-php-config="$(command -v "$php_config")" >>build.log 2>&1 && make -j"$(nproc)" >>build.log 2>&1) \
  || { tail -30 "$dir/build.log"; exit 1; }

php_binary=$("$php_config" --php-binary)
run_php() { "$php_binary" -n -d extension_dir="$dir/modules" -d extension=moorlantern_debugger "$@"; }

echo
echo "\$ php --ri moorlantern_debugger"
run_php --ri moorlantern_debugger
echo
run_php -r '
echo "moorlantern_debugger_version() = ", moorlantern_debugger_version(), "\n\n";
echo "Verdicts of moorlantern_debugger_valid_statement():\n";
foreach ([
    "\$order->total > 100 && count(\$items) > 0",
    "strlen(\$user[\"name\"]) > 3",
    "array_map(\"trim\", \$lines)",
    "\$x = 1",
    "\$mailer->send()",
    "array_map(\"system\", [\"id\"])",
    "settype(\$id, \"int\")",
    "\$x >",
] as $statement) {
    $warning = "";
    set_error_handler(function ($level, $message) use (&$warning) { $warning = $message; return true; });
    $valid = moorlantern_debugger_valid_statement($statement);
    restore_error_handler();
    printf("  %-45s %s%s\n", $statement, $valid ? "accepted" : "rejected", $warning ? " ($warning)" : "");
}
'
echo
echo "\$ php demo/agent.php   # breakpoints in demo/app/checkout.php, which nobody changed"
run_php "$root/demo/agent.php"
