--TEST--
Console in Redis mode: a logpoint and a one-shot snapshot placed through its API reach a server of the fleet within a second and fire; the console's status shows them placed, with the fleet's counts and the capture; its results are the stream, by stream id, the snapshot read whole; the hosts' dropped counts are among the agent's messages
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../fleet/fleet.inc';
require __DIR__ . '/console.inc';
if ($why = TestRedis::unavailable()) die("skip $why");
if ($why = TestServer::unavailable()) die("skip $why");
if ($why = console_redis_client_missing()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../fleet/fleet.inc';
require __DIR__ . '/console.inc';

$redis = TestRedis::start();
$fleet = Fleet::start($redis, TestRedis::clients()[0], 1, [], 2);
$server = $fleet->servers[0];
echo $fleet->ctl('root', "$fleet->home/app");
$c = console_redis_fixture($fleet);
$session = json_decode($c->get('/api/session')->body, true);
echo 'the page says: ', str_replace([(string) $redis->port, $fleet->home], ['PORT', 'HOME'], $session['breakpointsFile']),
    '; source ', str_replace($fleet->home, 'HOME', $session['sourceRoot']), "\n";

echo "-- placed through the console\n";
echo console_answer($c->post('/api/breakpoints/save', ['type' => 'logpoint', 'file' => 'page.php', 'line' => 5,
    'format' => 'total $0', 'expressions' => ['$order["total"]']])), "\n";
echo console_answer($c->post('/api/breakpoints/save', ['type' => 'snapshot', 'file' => 'page.php', 'line' => 5, 'hits' => 1,
    'expressions' => ['count($order)']])), "\n";
echo console_answer($c->post('/api/breakpoints/save', ['type' => 'logpoint', 'file' => 'page.php', 'line' => 5,
    'format' => 'x', 'condition' => '$a++'])), "\n";
$stored = $redis->hash(Fleet::PREFIX . 'breakpoints');
echo 'in Redis: version ', $stored['version'], ', ', implode(', ', array_map(fn($b) => "$b[type] $b[id]",
    json_decode($stored['document'], true)['breakpoints'])), "\n";
echo 'ctl lists them: ', str_replace("\n", '; ', trim($fleet->ctl('list'))), "\n";

// The server's processes look at the version once a second.
$placed = microtime(true);
do {
    $body = $server->get('/page.php');
} while (!str_contains($body, 'page-5-2') && microtime(true) - $placed < 5);
echo 'the server has them: ', preg_replace('/ [0-9]+ /', ' PID ', $body), ' within a second: ',
    microtime(true) - $placed < 1.5 ? 'yes' : 'no', "\n";
foreach (range(1, 3) as $i) {
    $server->get('/page.php');
}
// A status line is written by the first request of a process in a second.
usleep(1100000);
$server->get('/page.php');

echo "-- the status, from the fleet's hashes\n";
$view = json_decode($c->get('/api/breakpoints')->body, true);
foreach ($view['breakpoints'] as $b) {
    $s = $b['status'];
    echo "$b[type] $b[id] $b[path]:$b[line] $s[state] line ", json_encode($s['placedLine'] ?? null), ', ',
        $b['type'] === 'logpoint' ? ($s['counts']['hits'] >= 5 && $s['counts']['fired'] === $s['counts']['hits']
            ? 'every hit counted' : json_encode($s['counts'])) : ($s['counts']['fired'] >= 1 ? 'fired' : 'not fired'),
        $b['type'] === 'snapshot' ? ', captured ' . json_encode($s['captured']) : '', "\n  ",
        preg_replace(['/\d[\d,]* hits, \d[\d,]* fired/', '/last seen [0-9: -]+/'], ['N hits, N fired', 'last seen TIME'], $s['text']), "\n";
}
echo 'problems: ', json_encode([$view['error'], $view['invalid']]), "\n";

echo "-- the results, from the stream\n";
$data = json_decode($c->get('/api/results')->body, true);
$entries = $redis->command('XRANGE', Fleet::PREFIX . 'results', '-', '+');
echo count($data['records']), ' records, as many as the stream has: ', count($data['records']) === count($entries) ? 'yes' : 'no',
    '; cursors are its ids: ', array_column($data['records'], 'cursor') === array_column($entries, 0) ? 'yes' : 'no',
    '; next is the last: ', $data['next'] === end($entries)[0] ? 'yes' : 'no', "\n";
$snapshot = null;
foreach ($data['records'] as $item) {
    $r = $item['record'];
    if ($r['type'] === 'snapshot') {
        $snapshot = $item['cursor'];
    }
    $seen[] = "$r[type] $r[id] $item[path]:$r[line] " . json_encode($r['message'] ?? $r['snapshot']);
}
$seen = array_unique($seen);
sort($seen);
echo implode("\n", $seen), "\n";
echo 'snapshots in the stream: ', count(array_filter($data['records'], fn($i) => $i['record']['type'] === 'snapshot')), "\n";
$whole = json_decode($c->get('/api/result', ['cursor' => $snapshot])->body, true);
echo 'the snapshot whole: locals ', json_encode($whole['record']['snapshot']['frames'][0]['locals']['order'] ?? null),
    ', watch ', json_encode($whole['record']['snapshot']['expressions']), ', frame ', $whole['record']['snapshot']['frames'][0]['path'],
    ', pid ', is_int($whole['record']['pid']) ? 'a number' : 'not a number', "\n";
$next = $data['next'];
echo 'after the last: ', count(json_decode($c->get('/api/results', ['cursor' => $next])->body, true)['records']), " records\n";
$server->get('/page.php');
$later = json_decode($c->get('/api/results', ['cursor' => $next])->body, true);
echo 'after a request: ', implode(', ', array_map(fn($i) => $i['record']['message'], $later['records'])),
    ', next moved on: ', $later['next'] !== $next && $later['next'] === $later['records'][0]['cursor'] ? 'yes' : 'no', "\n";
$latest = Moorlantern\Console\RedisStorage::orFile($fleet->configs[0])->results(null, 2);
echo 'the latest 2: ', array_column($latest['records'], 'cursor') === array_slice(array_column($redis->command('XRANGE',
    Fleet::PREFIX . 'results', '-', '+'), 0), -2) ? 'the last two of the stream, oldest first' : json_encode($latest), "\n";
foreach (['1-0' => 'an id the stream has not', 'x' => 'not an id', '5' => 'a byte offset', '' => 'empty'] as $cursor => $what) {
    echo "one record at $what: ", $c->get('/api/result', ['cursor' => (string) $cursor])->status, "\n";
}
echo 'a cursor that is not an id starts from the latest: ',
    count(json_decode($c->get('/api/results', ['cursor' => 'junk'])->body, true)['records']) === count($entries) + 1 ? 'yes' : 'no', "\n";

echo "-- the agent's messages\n";
$redis->command('HSET', Fleet::PREFIX . 'agents', 'droppedResults:web-2', '1234', 'droppedStatus:web-2', '5',
    'droppedUntil:web-2', '1766700000');
$view = json_decode($c->get('/api/breakpoints')->body, true);
echo preg_replace('/^\S+ /', 'TIME ', implode("\n", $view['messages'])), "\n";
echo $fleet->stop() ?: "server's log clean\n";
?>
--EXPECTF--
source root HOME/app
the page says: Redis at 127.0.0.1:PORT, key shop:breakpoints (HOME/var1/agent.json); source HOME/app
-- placed through the console
200 {"saved":true,"id":"page-5"}
200 {"saved":true,"id":"page-5-2"}
422 {"error":"not saved","errors":{"condition":"Condition contains invalid operations"}}
in Redis: version 3, logpoint page-5, snapshot page-5-2
ctl lists them: logpoint page-5 page.php:5 "total $0" [$order["total"]]; snapshot page-5-2 page.php:5 [count($order)] hits 1
the server has them: ok server1 PID [page-5-2,page-5] within a second: yes
-- the status, from the fleet's hashes
logpoint page-5 page.php:5 placed line 5, every hit counted
  placed before line 5 in top-level code; N hits, N fired; last seen TIME
snapshot page-5-2 page.php:5 placed line 5, fired, captured true
  placed before line 5 in top-level code; N hits, N fired; last seen TIME; captured 1 time, no longer registered
problems: [null,[]]
-- the results, from the stream
%d records, as many as the stream has: yes; cursors are its ids: yes; next is the last: yes
log page-5 page.php:5 "total 100"
snapshot page-5-2 page.php:5 {"frames":2,"expressions":1,"cut":null}
snapshots in the stream: 1
the snapshot whole: locals {"total":100,"server":"server1"}, watch {"count($order)":2}, frame page.php, pid a number
after the last: 0 records
after a request: total 100, next moved on: yes
the latest 2: the last two of the stream, oldest first
one record at an id the stream has not: 404
one record at not an id: 404
one record at a byte offset: 404
one record at empty: 404
a cursor that is not an id starts from the latest: yes
-- the agent's messages
TIME error: host web-2: 1,234 results and 5 status lines dropped while Redis was away or refused them (last reported 2025-12-25 %d:%d:%d)
server's log clean
