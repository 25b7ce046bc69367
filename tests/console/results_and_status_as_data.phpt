--TEST--
Console: results read after a cursor, snapshots listed without their values and read whole by their cursor, markup in any value sent as escaped JSON; each breakpoint's status from the agent's status folder
--FILE--
<?php
require __DIR__ . '/console.inc';
use Moorlantern\Agent\Breakpoint;
use Moorlantern\Agent\BreakpointType;
use Moorlantern\Agent\Config;

$c = console_fixture([
    ['type' => 'snapshot', 'id' => 'big', 'file' => 'src/Shop.php', 'line' => 41],
    ['type' => 'logpoint', 'id' => 'line', 'file' => 'src/Shop.php', 'line' => 20, 'format' => '$0', 'expressions' => ['$sku']],
    ['type' => 'logpoint', 'id' => 'never', 'file' => 'src/Shop.php', 'line' => 3, 'format' => 'x'],
]);
$results = "$c->dir/var/breakpoints.results.jsonl";
$markup = '<script>alert(1)</script><img src=x onerror=alert(2)>&amp;';
$log = fn(string $message, string $request = '/') => json_encode(['type' => 'log', 'id' => 'line', 'time' => 1766700000.5,
    'pid' => 7, 'requestId' => 'r1', 'request' => $request, 'level' => 'INFO', 'message' => $message,
    'file' => "$c->root/src/Shop.php", 'line' => 20]) . "\n";
$snapshot = json_encode(['type' => 'snapshot', 'id' => 'big', 'time' => 1766700001.0, 'pid' => 7, 'requestId' => 'r2',
    'request' => "/?q=$markup", 'file' => "$c->root/src/Shop.php", 'line' => 41, 'snapshot' => ['id' => 'big',
    'expressions' => [$markup => $markup], 'frames' => [['function' => 'Shop\checkout', 'file' => "$c->root/src/Shop.php",
    'line' => 41, 'locals' => ['name' => $markup, 'password' => '[redacted]']], ['file' => '/elsewhere/index.php', 'line' => 3,
    'locals' => []]]]]) . "\n";
file_put_contents($results, $log('apple') . $snapshot . "not json\n" . $log($markup, "/?x=$markup"));
chmod($results, 0600);

echo "-- the first look: the latest records\n";
$r = $c->get('/api/results');
$data = json_decode($r->body, true);
echo $r->headers['Content-Type'], '; markup in the body: ', preg_match('/[<>]|&amp;/', $r->body) ? 'yes' : 'no', "\n";
$starts = [0, strlen($log('apple')), strlen($log('apple') . $snapshot . "not json\n")];
foreach ($data['records'] as $i => $item) {
    echo $item['cursor'] === (string) $starts[$i] ? 'at its line' : "at $item[cursor]", ' ', $item['record']['type'], ' ', $item['path'], ' ', json_encode($item['record']['message']
        ?? $item['record']['snapshot'], JSON_UNESCAPED_SLASHES), "\n";
}
$next = $data['next'];
echo 'next ', $next === (string) filesize($results) ? 'is the end of the file' : $next, "\n";

echo "-- after the cursor: only what came since, and a line not yet whole waits\n";
$data = json_decode($c->get('/api/results', ['cursor' => $next])->body, true);
echo count($data['records']), ' records, next ', $data['next'] === $next ? 'the same' : $data['next'], "\n";
file_put_contents($results, $log('pear') . substr($log('plum'), 0, 30), FILE_APPEND);
$data = json_decode($c->get('/api/results', ['cursor' => $next])->body, true);
echo implode(',', array_map(fn($i) => $i['record']['message'], $data['records'])), '; next ',
    $data['next'] - $next === strlen($log('pear')) ? 'after it' : $data['next'], "\n";
file_put_contents($results, substr($log('plum'), 30), FILE_APPEND);
$data = json_decode($c->get('/api/results', ['cursor' => $data['next']])->body, true);
echo implode(',', array_map(fn($i) => $i['record']['message'], $data['records'])), "\n";
echo 'a cursor past the end (a new file) starts again: ',
    count(json_decode($c->get('/api/results', ['cursor' => '999999'])->body, true)['records']), " records\n";

echo "-- a snapshot whole, by its cursor\n";
$cursor = (string) strlen($log('apple'));
$r = $c->get('/api/result', ['cursor' => $cursor]);
echo 'markup in the body: ', preg_match('/[<>]/', $r->body) ? 'yes' : 'no', "\n";
$record = json_decode($r->body, true)['record'];
echo json_encode($record['snapshot']['expressions'] === [$markup => $markup]), ' ',
    json_encode(array_map(fn($f) => $f['path'], $record['snapshot']['frames'])), ' ',
    json_encode($record['snapshot']['frames'][0]['locals']), "\n";
foreach (['0' => 'a log line', '5' => 'inside a line', 'x' => 'not a number', '-1' => 'negative', '99999' => 'past the end'] as $at => $what) {
    echo "$what: ", $c->get('/api/result', ['cursor' => (string) $at])->status, "\n";
}

echo "-- the page itself holds no data\n";
echo $c->get('/')->body === file_get_contents(CONSOLE_DIR . '/web/index.html') ? "the static page\n" : "changed\n";

echo "-- status, from the status folder as the agent writes it\n";
$config = Config::load($c->settings->breakpointsFile);
$keys = [];
foreach ($config->breakpoints as $b) {
    $keys[$b->id] = $b->statusKey();
}
mkdir("$c->dir/var/breakpoints.status.d", 0700);
file_put_contents("$c->dir/var/breakpoints.status.d/host.1.jsonl", json_encode(['t' => 1766700000.0, 'p' => 'host.1', 'b' => [
    $keys['big'] => ['s' => 'placed', 'l' => 41, 'in' => 'Shop\checkout', 'r' => "$c->root/src/Shop.php", 'n' => [3, 1, 2, 0, 0, 0, 0, 0]],
    $keys['line'] => ['s' => 'placed', 'l' => 20, 'in' => 'Shop\Cart::total', 'r' => "$c->root/src/Shop.php", 'n' => [4, 4, 0, 0, 0, 0, 0, 0]],
]]) . "\n");
file_put_contents("$c->dir/var/breakpoints.status.log", "2026-12-25T10:00:00+00:00 rejected: logpoint \"x\" <b>not</b> registered\n"
    . "2026-12-25T10:00:01+00:00 rejected: logpoint \"never\" at Shop.php:3 not registered: an older refusal\n"
    . "2026-12-25T10:00:02+00:00 rejected: logpoint \"never\" at Shop.php:3 not registered: Condition contains invalid operations\n");
$r = $c->get('/api/breakpoints');
echo 'markup in the body: ', preg_match('/[<>]/', $r->body) ? 'yes' : 'no', "\n";
$view = json_decode($r->body, true);
foreach ($view['breakpoints'] as $b) {
    $s = $b['status'];
    echo "$b[type] $b[id] $b[path]:$b[line] $s[state] ", json_encode([$s['placedLine'] ?? null, $s['placedIn'] ?? null,
        $s['counts']['fired'] ?? null]), ' ', preg_replace('/ \d{4}-\d\d-\d\d \d\d:\d\d:\d\d/', ' TIME', $s['text']),
        isset($s['agentSaid']) ? "; the agent said: $s[agentSaid]" : '', "\n";
}
echo json_encode($view['messages']), "\n";
?>
--EXPECT--
-- the first look: the latest records
application/json; charset=utf-8; markup in the body: no
at its line log src/Shop.php "apple"
at its line snapshot src/Shop.php {"frames":2,"expressions":1,"cut":null}
at its line log src/Shop.php "<script>alert(1)</script><img src=x onerror=alert(2)>&amp;"
next is the end of the file
-- after the cursor: only what came since, and a line not yet whole waits
0 records, next the same
pear; next after it
plum
a cursor past the end (a new file) starts again: 5 records
-- a snapshot whole, by its cursor
markup in the body: no
true ["src\/Shop.php",null] {"name":"<script>alert(1)<\/script><img src=x onerror=alert(2)>&amp;","password":"[redacted]"}
a log line: 200
inside a line: 404
not a number: 404
negative: 404
past the end: 404
-- the page itself holds no data
the static page
-- status, from the status folder as the agent writes it
markup in the body: no
snapshot big src/Shop.php:41 placed [41,"Shop\\checkout",1] placed before line 41 in Shop\checkout; 3 hits, 1 fired, 2 condition false; last seen TIME
logpoint line src/Shop.php:20 placed [20,"Shop\\Cart::total",4] placed before line 20 in Shop\Cart::total; 4 hits, 4 fired; last seen TIME
logpoint never src/Shop.php:3 unreported [null,null,null] not reported by any request yet; the agent said: 2026-12-25T10:00:02+00:00 rejected: logpoint "never" at Shop.php:3 not registered: Condition contains invalid operations
["2026-12-25T10:00:00+00:00 rejected: logpoint \"x\" <b>not<\/b> registered","2026-12-25T10:00:01+00:00 rejected: logpoint \"never\" at Shop.php:3 not registered: an older refusal","2026-12-25T10:00:02+00:00 rejected: logpoint \"never\" at Shop.php:3 not registered: Condition contains invalid operations"]
