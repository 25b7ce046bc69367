#!/usr/bin/env bash
# How many compilations breakpoints cost a whole server on a real
# application: Debian's MediaWiki on SQLite, served by nginx + PHP-FPM and by
# Apache prefork with mod_php, the agent registering the breakpoints of a
# breakpoints file in every request, the opcode cache on.
#
#   bash bench/pool_compilations.sh [LABEL=]MODULE.so [[LABEL=]MODULE.so ...]
#
# For each build and scenario the server is started fresh with its own
# configuration files (on 127.0.0.1 and a unix socket, under the rig folder),
# warmed up, the breakpoints file is changed (or not), then REQUESTS requests
# are sent CONCURRENCY at a time; compilations are the opcode cache's misses
# over those requests (the cache is shared by the server's processes, so one
# process's view counts for all), restarts its restarts. Prints one table.
#
# Settings (environment): MLD_POOL_RIG (rig folder, /tmp/mld-pool-rig; the
# wiki is installed there once and reused), MLD_POOL_REQUESTS (200),
# MLD_POOL_WARMUP (48), MLD_POOL_CONCURRENCY (8), MLD_POOL_BATCH (50: the
# counters are read after each batch of requests), MLD_POOL_SERVERS
# ("fpm apache"), MLD_POOL_SMALL_CACHE_REQUESTS (2400; 0 leaves out the
# small-cache rows), MLD_POOL_PAGES (the paths requested, separated by
# spaces).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rig=${MLD_POOL_RIG:-/tmp/mld-pool-rig}
requests=${MLD_POOL_REQUESTS:-200}
warmup=${MLD_POOL_WARMUP:-48}
concurrency=${MLD_POOL_CONCURRENCY:-8}
servers=${MLD_POOL_SERVERS:-"fpm apache"}
small_cache_requests=${MLD_POOL_SMALL_CACHE_REQUESTS:-2400}
batch_size=${MLD_POOL_BATCH:-50}
workers=8
[ $# -ge 1 ] || { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

need=()
for p in mediawiki php8.2-cli php8.2-fpm php8.2-opcache php8.2-sqlite3 php8.2-intl php8.2-mbstring \
  php8.2-xml php8.2-apcu nginx apache2 libapache2-mod-php8.2; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2 && apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

release="$rig/releases/mediawiki-1.39"
current="$rig/current"
run="$rig/run"
bpfile="$rig/agent/breakpoints.json"
pages=(/index.php/Main_Page "/index.php?title=Main_Page&action=history" /index.php/Special:Version
  /index.php/Special:RecentChanges /index.php/Special:AllPages "/api.php?action=query&meta=siteinfo&format=json")
[ -z "${MLD_POOL_PAGES:-}" ] || read -r -a pages <<<"$MLD_POOL_PAGES"
# A statement that every request runs, and a line before the first statement
# of the same file (no statement to place a breakpoint at).
every_request_file=includes/Setup.php
every_request_line=172
unplaceable_line=1

log() { echo "[pool] $*" >&2; }

# The wiki: a copy of Debian's MediaWiki in a release folder reached through
# a deploy symlink, installed on SQLite; Debian's own configuration
# (/etc/mediawiki, /var/lib/mediawiki) is left alone.
setup_wiki() {
  [ -f "$rig/.installed" ] && return 0
  log "installing MediaWiki into $release"
  rm -rf "$rig"
  mkdir -p "$release" "$rig/data" "$rig/agent" "$rig/logs" "$run"
  (cd /usr/share/mediawiki && tar --exclude=./extensions-core --exclude=./LocalSettings.php \
    --exclude=./config --exclude=./extensions --exclude=./images -cf - .) | tar -C "$release" -xf -
  mkdir -p "$release/extensions" "$release/images" "$release/cache"
  ln -sfn "releases/mediawiki-1.39" "$current"
  php8.2 -n -d extension=pdo -d extension=pdo_sqlite -d extension=sqlite3 -d extension=mbstring -d extension=intl \
    -d extension=dom -d extension=xml -d extension=xmlreader -d extension=ctype -d extension=fileinfo \
    -d extension=iconv -d extension=simplexml -d extension=tokenizer -d memory_limit=512M \
    "$release/maintenance/install.php" --dbtype sqlite --dbpath "$rig/data" --dbname wiki \
    --server "http://127.0.0.1" --scriptpath "" --lang en --pass "pool-rig-$$-password" \
    --confpath "$release" "Pool rig" Admin >"$rig/install.log" 2>&1 \
    || { tail -20 "$rig/install.log"; return 1; }
  cat >>"$release/LocalSettings.php" <<'PHP'
# Added by the rig: the server name comes from the request (ports vary).
$wgServer = WebRequest::detectServer();
$wgShowExceptionDetails = true;
# With ?mldstatus=1 (or while the agent folder holds a file named
# record-status) the request notes what the debugger says of each
# breakpoint, at its end.
if ((isset($_GET['mldstatus']) || file_exists(__DIR__ . '/../../agent/record-status'))
    && function_exists('moorlantern_debugger_breakpoint_status')) {
  register_shutdown_function(static function () {
    file_put_contents(__DIR__ . '/../../agent/status.jsonl', json_encode(['pid' => getmypid(), 'uri' => $_SERVER['REQUEST_URI'] ?? '', 'agentFiles' => count(preg_grep('~/agent/~', get_included_files())),
      'status' => moorlantern_debugger_breakpoint_status()], JSON_UNESCAPED_SLASHES) . "\n", FILE_APPEND | LOCK_EX);
  });
}
PHP
  chown -R www-data:www-data "$rig/data" "$rig/agent" "$rig/logs" "$release/images" "$release/cache"
  touch "$rig/.installed"
}

# The rig's own scripts in the wiki's folder: the opcode cache's counters
# (served without the agent), the status of this request's breakpoints, and
# a page that only the warm-up requests, with a logpoint, so that the agent
# has loaded all of its classes before the counting starts.
write_rig_scripts() {
  cat >"$release/mldcount.php" <<'PHP'
<?php
$s = opcache_get_status(false);
echo json_encode(['pid' => getmypid()] + $s['opcache_statistics']
  + ['used_memory' => $s['memory_usage']['used_memory'], 'wasted' => $s['memory_usage']['wasted_memory']]), "\n";
PHP
  cat >"$release/mldstatus.php" <<'PHP'
<?php
echo json_encode(function_exists('moorlantern_debugger_breakpoint_status')
  ? moorlantern_debugger_breakpoint_status() : null, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES), "\n";
PHP
  cat >"$release/mldwarm.php" <<'PHP'
<?php
$warm = 1;
echo "warm\n";
PHP
}

# A port below the range the system takes clients' ports from, in no use.
free_port() {
  local port low
  low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range)
  for port in $(shuf -i 20000-$((low - 1)) -n 50); do
    ss -tanH "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
  return 1
}

# php.ini of the rig: the extensions MediaWiki needs, the opcode cache, the
# module under test and the agent; no conf.d folder is read.
write_php_ini() {
  local so=$1 memory=$2 dir=$3
  mkdir -p "$dir"
  {
    for e in pdo pdo_sqlite sqlite3 mbstring intl dom xml xmlreader xmlwriter simplexml ctype fileinfo iconv \
      tokenizer posix ${MLD_POOL_APCU-apcu}; do echo "extension=$e"; done
    cat <<INI
zend_extension=opcache
extension=$so
opcache.enable=1
opcache.memory_consumption=$memory
opcache.max_accelerated_files=20000
opcache.validate_timestamps=1
opcache.revalidate_freq=2
apc.enabled=1
memory_limit=256M
error_log=$rig/logs/php-errors.log
log_errors=1
display_errors=0
auto_prepend_file=$root/agent/bootstrap.php
moorlantern_agent.config=$bpfile
INI
  } >"$dir/php.ini"
}

# Logpoints (ID FILE LINE ...) besides the warm-up page's; their paths are
# spelled through the deploy symlink.
logpoints_at() {
  local list sep=", "
  list='{"type": "logpoint", "id": "warm-up", "file": "mldwarm.php", "line": 3, "format": "warm"}'
  while [ $# -ge 3 ]; do
    list+=$(printf '%s{"type": "logpoint", "id": "%s", "file": "%s", "line": %d, "format": "reached"}' \
      "$sep" "$1" "$2" "$3")
    shift 3
  done
  printf '{"sourceRoot": "%s", "sink": "%s", "breakpoints": [%s]}\n' "$current" "$rig/agent/results.jsonl" "$list" >"$bpfile"
  chown www-data:www-data "$bpfile"
}

start_fpm() {
  local max_requests=$1
  cat >"$run/fpm.conf" <<CONF
[global]
pid = $run/fpm.pid
error_log = $run/fpm.log
daemonize = yes
[pool]
user = www-data
group = www-data
listen = $run/fpm.sock
listen.owner = www-data
listen.group = www-data
listen.mode = 0666
pm = static
pm.max_children = $workers
pm.max_requests = $max_requests
; The counters' own pool, without the agent. (A PHP_VALUE sent by the web
; server would stay set in the worker for its later requests.)
[counters]
user = www-data
group = www-data
listen = $run/fpm-counters.sock
listen.owner = www-data
listen.group = www-data
listen.mode = 0666
pm = static
pm.max_children = 1
php_admin_value[auto_prepend_file] = none
CONF
  cat >"$run/nginx.conf" <<CONF
daemon on;
worker_processes 2;
pid $run/nginx.pid;
error_log $run/nginx-error.log;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $run/nginx-body;
  fastcgi_temp_path $run/nginx-fastcgi;
  proxy_temp_path $run/nginx-proxy;
  uwsgi_temp_path $run/nginx-uwsgi;
  scgi_temp_path $run/nginx-scgi;
  server {
    listen 127.0.0.1:$port;
    root $current;
    location = /mldcount.php {
      include /etc/nginx/fastcgi_params;
      fastcgi_param SCRIPT_FILENAME \$document_root\$fastcgi_script_name;
      fastcgi_pass unix:$run/fpm-counters.sock;
    }
    location ~ ^(.+?\.php)(/.*)?$ {
      include /etc/nginx/fastcgi_params;
      fastcgi_split_path_info ^(.+?\.php)(/.*)$;
      fastcgi_param SCRIPT_FILENAME \$document_root\$fastcgi_script_name;
      fastcgi_param PATH_INFO \$fastcgi_path_info;
      fastcgi_pass unix:$run/fpm.sock;
    }
  }
}
CONF
  PHP_INI_SCAN_DIR= php-fpm8.2 -y "$run/fpm.conf" -c "$run/php/php.ini"
  nginx -e "$run/nginx-error.log" -c "$run/nginx.conf"
}

stop_fpm() {
  signal QUIT "$run/nginx.pid" "$run/fpm.pid"
  wait_gone "$run/nginx.pid" "$run/fpm.pid"
}

start_apache() {
  local max_requests=$1 modules=/usr/lib/apache2/modules
  mkdir -p "$run/apache"
  cat >"$run/apache.conf" <<CONF
ServerRoot $run/apache
ServerName 127.0.0.1
PidFile $run/apache.pid
ErrorLog $run/apache-error.log
Mutex file:$run/apache default
LoadModule mpm_prefork_module $modules/mod_mpm_prefork.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule mime_module $modules/mod_mime.so
LoadModule dir_module $modules/mod_dir.so
LoadModule php_module $modules/libphp8.2.so
PHPINIDir $run/php
User www-data
Group www-data
Listen 127.0.0.1:$port
KeepAlive Off
StartServers $workers
MinSpareServers $workers
MaxSpareServers $workers
ServerLimit $workers
MaxRequestWorkers $workers
MaxConnectionsPerChild $max_requests
TypesConfig /etc/mime.types
DocumentRoot $current
AcceptPathInfo On
DirectoryIndex index.php
<Directory />
  Require all granted
</Directory>
<FilesMatch "\.php\$">
  SetHandler application/x-httpd-php
</FilesMatch>
<Files "mldcount.php">
  php_value auto_prepend_file none
</Files>
CONF
  PHP_INI_SCAN_DIR= apache2 -f "$run/apache.conf" -k start
}

stop_apache() {
  signal TERM "$run/apache.pid"
  wait_gone "$run/apache.pid"
}

# Sends SIGNAL to the processes named by the pid files that exist.
signal() {
  local sig=$1 f pid
  shift
  for f in "$@"; do
    pid=$(cat "$f" 2>/dev/null) || continue
    kill "-$sig" "$pid" 2>/dev/null || true
  done
}

# Waits until the processes named by the pid files have ended.
wait_gone() {
  local f pid i
  for f in "$@"; do
    pid=$(cat "$f" 2>/dev/null) || continue
    for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$f"
  done
}

wait_up() {
  local i
  for i in $(seq 100); do
    php8.2 -n "$root/bench/pool_driver.php" get "127.0.0.1:$port" /mldcount.php >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  log "the server did not answer"; return 1
}

counters() { php8.2 -n "$root/bench/pool_driver.php" get "127.0.0.1:$port" /mldcount.php; }
field() { php8.2 -n -r '$a = json_decode($argv[1], true); echo $a[$argv[2]];' "$1" "$2"; }

restarts_of() {
  echo $(($(field "$1" oom_restarts) + $(field "$1" hash_restarts) + $(field "$1" manual_restarts)))
}

load() {
  php8.2 -n "$root/bench/pool_driver.php" load "127.0.0.1:$port" "$1" "$concurrency" "${pages[@]}"
}

# One row: SERVER BUILD-LABEL MODULE SCENARIO MAX-REQUESTS CACHE-MB BEFORE AFTER COUNT
#   BEFORE, AFTER: what the breakpoints file holds from the start, and from
#   after the warm-up on (none, logpoint, unplaceable, both; always with the
#   warm-up page's logpoint).
scenario() {
  local server=$1 label=$2 so=$3 name=$4 max_requests=$5 memory=$6 before=$7 after=$8 count=$9
  local start end loaded misses restarts messages
  write_php_ini "$so" "$memory" "$run/php"
  set_breakpoints "$before"
  rm -f "$rig/agent/breakpoints.state.json" "$rig/agent/results.jsonl" "$rig/agent/status.jsonl"
  port=$(free_port)
  "start_$server" "$max_requests"
  wait_up
  php8.2 -n "$root/bench/pool_driver.php" load "127.0.0.1:$port" "$warmup" "$concurrency" "${pages[@]}" \
    /mldwarm.php >/dev/null
  sleep 0.3
  start=$(counters)
  rm -f "$rig/agent/results.jsonl"
  set_breakpoints "$after"
  # In batches, reading the counters after each: a restart of the cache sets
  # its miss counter back to 0, so a batch with a restart counts the misses
  # since the restart only, and the total is then a lower bound ("≥").
  local sent=0 batch done=0 failed=0 previous=$start now bound=""
  misses=0
  while [ "$sent" -lt "$count" ]; do
    batch=$((count - sent < batch_size ? count - sent : batch_size))
    loaded=$(load "$batch")
    sent=$((sent + batch))
    done=$((done + $(echo "$loaded" | awk '{print $2}')))
    failed=$((failed + $(echo "$loaded" | awk '{print $4}')))
    [ "$sent" -lt "$count" ] || sleep 0.3
    now=$(counters)
    if [ "$(restarts_of "$now")" -gt "$(restarts_of "$previous")" ]; then
      misses=$((misses + $(field "$now" misses)))
      bound="≥ "
    else
      misses=$((misses + $(field "$now" misses) - $(field "$previous" misses)))
    fi
    previous=$now
  done
  end=$now
  messages=0
  [ ! -f "$rig/agent/results.jsonl" ] || messages=$(wc -l <"$rig/agent/results.jsonl")
  # What the status function says in MediaWiki requests, one per worker or so.
  php8.2 -n "$root/bench/pool_driver.php" load "127.0.0.1:$port" "$workers" "$concurrency" \
    "/index.php?title=Main_Page&mldstatus=1" >/dev/null
  sleep 0.3
  mkdir -p "$rig/status"
  cp "$rig/agent/status.jsonl" "$rig/status/$server-$label-$scenario_number.jsonl" 2>/dev/null || true
  scenario_number=$((scenario_number + 1))
  "stop_$server"
  restarts=$(($(restarts_of "$end") - $(restarts_of "$start")))
  printf '| %s | %s | %s | %s%s | %s | %s | %s | %s |\n' "$server" "$name" "$label" "$bound" "$misses" "$restarts" \
    "$done" "$failed" "$messages"
}

set_breakpoints() {
  case $1 in
    none) logpoints_at ;;
    logpoint) logpoints_at every-request "$every_request_file" "$every_request_line" ;;
    unplaceable) logpoints_at unplaceable "$every_request_file" "$unplaceable_line" ;;
    both) logpoints_at every-request "$every_request_file" "$every_request_line" \
      unplaceable "$every_request_file" "$unplaceable_line" ;;
  esac
  # A new modification time even within the same second.
  touch -d "@$(($(date +%s) + ${bp_tick:=0}))" "$bpfile"
  bp_tick=$((bp_tick + 1))
}

setup_wiki
write_rig_scripts
trap 'stop_fpm 2>/dev/null; stop_apache 2>/dev/null' EXIT

scenario_number=1
rm -rf "$rig/status"
echo "| server | scenario | build | compilations | restarts | requests | failed | messages |"
echo "|---|---|---|---|---|---|---|---|"
for server in $servers; do
  if [ "$server" = fpm ]; then recycle="pm.max_requests=25"; else recycle="MaxConnectionsPerChild 25"; fi
  for arg in "$@"; do
    label=${arg%%=*}; so=${arg#*=}
    [ "$label" != "$arg" ] || label=$(basename "$(dirname "$(dirname "$so")")")
    [ -f "$so" ] || { log "no module at $so"; exit 1; }
    scenario "$server" "$label" "$so" "no change (floor)" 0 128 none none "$requests"
    scenario "$server" "$label" "$so" "no change, $recycle (floor)" 25 128 none none "$requests"
    scenario "$server" "$label" "$so" "logpoint added after warm-up" 0 128 none logpoint "$requests"
    scenario "$server" "$label" "$so" "logpoint from the start, $recycle" 25 128 logpoint logpoint "$requests"
    scenario "$server" "$label" "$so" "unplaceable logpoint added after warm-up" 0 128 none unplaceable "$requests"
  done
done
if [ "$small_cache_requests" -gt 0 ]; then
  for arg in "$@"; do
    label=${arg%%=*}; so=${arg#*=}
    [ "$label" != "$arg" ] || label=$(basename "$(dirname "$(dirname "$so")")")
    scenario fpm "$label" "$so" "48 MB cache, no change" 0 48 none none "$small_cache_requests"
    scenario fpm "$label" "$so" "48 MB cache, logpoint + unplaceable added after warm-up" 0 48 none both "$small_cache_requests"
  done
fi
