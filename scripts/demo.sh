#!/usr/bin/env bash
# The debugger at work on a running application: builds and installs the
# extension for Debian's PHP 8.2, serves the demo shop in demo/app with PHP's
# built-in server and the agent, puts a conditional snapshot and a logpoint
# into the shop's unchanged code through a breakpoints file, sends a few
# requests and shows what the breakpoints captured; then starts the web
# console (console/) beside the shop and prints its address and token. On a
# terminal both keep running until Enter is pressed; otherwise (or with
# MLD_DEMO_WAIT=0) they stop at once.
#
# With --fleet: two servers of the shop and one Redis of the demo's own
# (redis-server on 127.0.0.1, nothing saved), the breakpoints placed once
# with agent/bin/moorlantern-ctl, the results of both servers shown from
# Redis, and the console started on that Redis.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\n== %s\n' "$*"; }
fleet=false
[ "${1:-}" = --fleet ] && fleet=true

need=()
packages=(php8.2-cli php8.2-dev build-essential autoconf pkg-config)
$fleet && packages+=(redis-server php-nrk-predis)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${need[@]}"
fi

build="$root/build/demo"
say "building and installing the extension for $(php8.2 -r 'echo PHP_VERSION;')"
rm -rf "$build"
# shellcheck source=scripts/lib/extension-sources.sh
. "$root/scripts/lib/extension-sources.sh"
copy_extension_sources "$build"
(cd "$build" && phpize8.2 && ./configure --with-php-config=/usr/bin/php-config8.2 && make -j"$(nproc)" && make install) \
  >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }
php8.2 -n -d extension=moorlantern_debugger --ri moorlantern_debugger

work=$(mktemp -d /tmp/moorlantern-demo.XXXXXX)
chmod 755 "$work"
free_port() {
  php8.2 -n -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);'
}
wait_for_port() {
  for _ in $(seq 50); do
    php8.2 -n -r "exit(@fsockopen('127.0.0.1', $1) ? 0 : 1);" && return 0
    sleep 0.1
  done
}

if $fleet; then
  redis_port=$(free_port)
  say "a Redis of the demo's own on 127.0.0.1:$redis_port"
  mkdir "$work/redis"
  printf 'bind 127.0.0.1\nport %s\ndir %s\nsave ""\nappendonly no\n' "$redis_port" "$work/redis" >"$work/redis/redis.conf"
  redis-server "$work/redis/redis.conf" >"$work/redis/redis.log" 2>&1 &
  pids=($!)
  trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  wait_for_port "$redis_port"
  ports=()
  for n in 1 2; do
    mkdir -m 755 "$work/server$n"
    # Each server's own configuration file, as on two machines: where Redis is.
    printf '{"redis": {"port": %s, "prefix": "demo:shop:"}}\n' "$redis_port" >"$work/server$n/agent.json"
    chmod 600 "$work/server$n/agent.json"
    port=$(free_port)
    ports+=("$port")
    php8.2 -n -d extension=moorlantern_debugger -d zend_extension=opcache -d opcache.enable=1 \
      -d moorlantern_debugger.max_time_percentage=10000 \
      -d auto_prepend_file="$root/agent/bootstrap.php" -d moorlantern_agent.config="$work/server$n/agent.json" \
      -S "127.0.0.1:$port" -t "$root/demo/app" >"$work/server$n/server.log" 2>&1 &
    pids+=($!)
    wait_for_port "$port"
    say "server $n of the shop on 127.0.0.1:$port, configuration $work/server$n/agent.json"
    cat "$work/server$n/agent.json"
  done
  ctl=(php8.2 -n -d extension=moorlantern_debugger "$root/agent/bin/moorlantern-ctl" "$work/server1/agent.json")
  say "breakpoints placed once, for both servers: agent/bin/moorlantern-ctl"
  "${ctl[@]}" root "$root/demo/app"
  "${ctl[@]}" set snapshot large-order src/Shop.php:41 --condition '$total > 5000' \
    --expression '$discount' --expression '$total - $discount' --expression '$customer->name' --max-depth 2
  "${ctl[@]}" set logpoint cart-line src/Shop.php:20 --level DEBUG --format '$0: $1 x $2 cents' \
    --expression '$sku' --expression "\$line['quantity']" --expression "\$line['cents']"
  "${ctl[@]}" set logpoint rejected src/Shop.php:20 --format never --expression '$this->lines = []' || true
  "${ctl[@]}" list
  say "requests to both servers"
  n=0
  for query in "customer=ada&apple=3&pear=10" "customer=bob&plum=2" "customer=cy&pear=12" "customer=dee&apple=1"; do
    port=${ports[$((n % 2))]}
    printf 'server %d: GET /?%s -> ' $((n % 2 + 1)) "$query"
    php8.2 -n -r "echo file_get_contents('http://127.0.0.1:$port/?$query');"
    n=$((n + 1))
  done
  sleep 1.1
  for port in "${ports[@]}"; do php8.2 -n -r "file_get_contents('http://127.0.0.1:$port/?customer=eve');"; done
  say "how the breakpoints fare across both servers (moorlantern-ctl ... status)"
  "${ctl[@]}" status
  say "what the breakpoints of both servers captured (moorlantern-ctl ... tail)"
  "${ctl[@]}" tail --count 20
  echo
  echo "One breakpoints document in Redis served both servers; the snapshot was captured once for the"
  echo "whole fleet, the log messages of both servers are in one stream. Follow it live with tail --follow."
  console_port=$(free_port)
  say "the web console for the fleet (server 1's configuration: the breakpoints, status and results in Redis)"
  php8.2 -n "$root/console/bin/moorlantern-console" --port="$console_port" \
    --php-ini=extension=moorlantern_debugger "$work/server1/agent.json" >"$work/console.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q 'stop it with' "$work/console.log" 2>/dev/null && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  grep -v 'stop it with' "$work/console.log"
  if [ "${MLD_DEMO_WAIT:-}" != 0 ] && [ -t 0 ]; then
    echo
    echo "Open the console's address in a browser on this machine: a breakpoint placed there reaches"
    echo "both servers within a second. Press Enter to stop the servers, the console and Redis."
    read -r _
  fi
  exit 0
fi
breakpoints="$work/breakpoints.json"
say "breakpoints file $breakpoints"
cat >"$breakpoints" <<JSON
{
  "sourceRoot": "$root/demo/app",
  "breakpoints": [
    {"type": "snapshot", "id": "large-order", "file": "src/Shop.php", "line": 41,
     "condition": "\$total > 5000", "expressions": ["\$discount", "\$total - \$discount", "\$customer->name"],
     "maxDepth": 2},
    {"type": "logpoint", "id": "cart-line", "file": "src/Shop.php", "line": 20, "level": "DEBUG",
     "format": "\$0: \$1 x \$2 cents", "expressions": ["\$sku", "\$line['quantity']", "\$line['cents']"]},
    {"type": "logpoint", "id": "rejected", "file": "src/Shop.php", "line": 20,
     "format": "never", "expressions": ["\$this->lines = []"]}
  ]
}
JSON
cat "$breakpoints"

port=$(php8.2 -n -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
say "serving demo/app on 127.0.0.1:$port with the agent"
# The demo's requests are short: let each use its full 10 ms, not 1% of the
# average request time.
php8.2 -n -d extension=moorlantern_debugger -d zend_extension=opcache -d opcache.enable=1 \
  -d moorlantern_debugger.max_time_percentage=10000 \
  -d auto_prepend_file="$root/agent/bootstrap.php" -d moorlantern_agent.config="$breakpoints" \
  -S "127.0.0.1:$port" -t "$root/demo/app" >"$work/server.log" 2>&1 &
server=$!
console=""
stop_servers() {
  for pid in $console $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_servers EXIT
for _ in $(seq 50); do
  php8.2 -n -r "exit(@fsockopen('127.0.0.1', $port) ? 0 : 1);" && break
  sleep 0.1
done

say "requests"
for query in "customer=ada&apple=3&pear=10" "customer=bob&plum=2" "customer=cy&pear=12" "customer=dee&apple=1"; do
  printf 'GET /?%s -> ' "$query"
  php8.2 -n -r "echo file_get_contents('http://127.0.0.1:$port/?$query');"
done

say "what the agent reported ($work/breakpoints.status.log)"
cat "$work/breakpoints.status.log"
say "what the breakpoints captured (agent/bin/moorlantern-view $work/breakpoints.results.jsonl)"
php8.2 -n "$root/agent/bin/moorlantern-view" "$work/breakpoints.results.jsonl"
echo
echo "The snapshot fired once (snapshots are one-shot), in the first request over 50.00;"
echo "the logpoint fired at every cart line; the password and the token were redacted."

console_port=$(php8.2 -n -r '$s = stream_socket_server("tcp://127.0.0.1:0"); $n = stream_socket_get_name($s, false); echo substr($n, strrpos($n, ":") + 1);')
say "the web console for $breakpoints"
php8.2 -n "$root/console/bin/moorlantern-console" --port="$console_port" --php-ini=extension=moorlantern_debugger \
  "$breakpoints" >"$work/console.log" 2>&1 &
console=$!
for _ in $(seq 100); do
  grep -q 'stop it with' "$work/console.log" 2>/dev/null && break
  kill -0 $console 2>/dev/null || break
  sleep 0.1
done
grep -v 'stop it with' "$work/console.log"
echo "  the shop: http://127.0.0.1:$port/?customer=ada&apple=3&pear=10"
if [ "${MLD_DEMO_WAIT:-}" != 0 ] && [ -t 0 ]; then
  echo
  echo "Open the console's address in a browser on this machine: click a line of src/Shop.php to add a"
  echo "breakpoint, then send the shop requests. Press Enter to stop the shop and the console."
  read -r _
fi
