--TEST--
Console: statements checked by the extension with its reason; a breakpoint saved only when every field is accepted, the file replaced whole and owner-only; edit, disable, enable, remove
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/console.inc';
use Moorlantern\Agent\Config;

$c = console_fixture([['type' => 'logpoint', 'id' => 'kept', 'file' => 'index.php', 'line' => 5, 'format' => 'by hand',
    'note' => 'a key the console does not know']]);

echo "-- statements, as typed\n";
foreach (['$total > 5000', '$total >', '$n++', '$o->save()', 'strlen($name) > 3', 'exec("id")', '', '  ',
    str_repeat('1+', 40000) . '1', "\$a\0 > 1"] as $statement) {
    printf("%-22s %s\n", json_encode(strlen($statement) > 20 ? substr($statement, 0, 8) . '...' : $statement),
        console_answer($c->post('/api/validate', ['statement' => $statement])));
}
echo console_answer($c->post('/api/validate', ['statement' => 42])), "\n";

echo "-- refused, with the reason of each field; the file is left as it was\n";
$before = file_get_contents($c->settings->breakpointsFile);
$snapshot = ['type' => 'snapshot', 'file' => 'src/Shop.php', 'line' => 41, 'condition' => '$total > 5000',
    'expressions' => ['$discount'], 'maxDepth' => 2, 'hits' => 1];
$logpoint = ['type' => 'logpoint', 'file' => 'src/Shop.php', 'line' => 20, 'level' => 'DEBUG', 'format' => '$0 x $1',
    'expressions' => ['$sku', '$line["quantity"]']];
foreach ([
    'condition does not compile' => ['condition' => '$total >'] + $snapshot,
    'an expression changes state' => ['expressions' => ['$discount', '$this->lines = []']] + $snapshot,
    'an empty expression' => ['expressions' => ['']] + $snapshot,
    'line past the end' => ['line' => 43] + $snapshot,
    'line 0' => ['line' => 0] + $snapshot,
    'file outside the root' => ['file' => '../var/breakpoints.json'] + $snapshot,
    'file missing' => ['file' => 'src/Gone.php'] + $snapshot,
    'hits 0, depth -1' => ['hits' => 0, 'maxDepth' => -1] + $snapshot,
    'no type' => ['type' => 'watch'] + $snapshot,
    'a placeholder past the expressions' => ['format' => '$0 x $2'] + $logpoint,
    'no message' => ['format' => ' '] + $logpoint,
    'an unknown level' => ['level' => 'LOUD'] + $logpoint,
    'an id that is not there' => ['id' => 'gone'] + $logpoint,
] as $what => $input) {
    printf("%-36s %s\n", $what, console_answer($c->post('/api/breakpoints/save', $input)));
}
echo 'file unchanged: ', file_get_contents($c->settings->breakpointsFile) === $before ? 'yes' : 'no', "\n";

echo "-- saved\n";
$inode = fileinode($c->settings->breakpointsFile);
echo console_answer($c->post('/api/breakpoints/save', $snapshot)), "\n";
echo console_answer($c->post('/api/breakpoints/save', $logpoint)), "\n";
echo console_answer($c->post('/api/breakpoints/save', ['line' => 40] + $snapshot)), "\n";
clearstatcache();
printf("replaced (a new inode): %s, mode %o, no temporary file left: %s\n",
    fileinode($c->settings->breakpointsFile) !== $inode ? 'yes' : 'no', fileperms($c->settings->breakpointsFile) & 0777,
    glob(dirname($c->settings->breakpointsFile) . '/.breakpoints.json.*') === [] ? 'yes' : 'no');
$config = Config::load($c->settings->breakpointsFile);
echo 'the agent reads: ', implode(', ', array_map(fn($b) => $b->key() . " line $b->line", $config->breakpoints)),
    '; problems: ', json_encode($config->invalid), "\n";

echo "-- edited: same id, fields replaced, unknown keys kept\n";
echo console_answer($c->post('/api/breakpoints/save', ['id' => 'kept', 'type' => 'logpoint', 'file' => 'index.php',
    'line' => 6, 'format' => 'cart of $0', 'expressions' => ['$_GET["customer"] ?? "guest"']])), "\n";
echo console_answer($c->post('/api/breakpoints/save', ['id' => 'kept', 'type' => 'logpoint', 'file' => 'index.php',
    'line' => 6, 'format' => 'cart of $0', 'expressions' => ['$cart']])), "\n";
echo json_encode($c->document()['breakpoints'][0], JSON_UNESCAPED_SLASHES), "\n";

echo "-- disabled: out of the agent's list, kept aside; enabled: back as it was\n";
echo console_answer($c->post('/api/breakpoints/disable', ['type' => 'snapshot', 'id' => 'shop-41'])), "\n";
echo 'agent: ', implode(', ', array_map(fn($b) => $b->key(), Config::load($c->settings->breakpointsFile)->breakpoints)), "\n";
echo 'aside: ', json_encode($c->document()['disabledBreakpoints'], JSON_UNESCAPED_SLASHES), "\n";
$view = json_decode($c->get('/api/breakpoints')->body, true);
echo 'shown: ', json_encode(array_map(fn($b) => [$b['id'], $b['status']['state']], [...$view['breakpoints'], ...$view['disabled']])), "\n";
echo console_answer($c->post('/api/breakpoints/disable', ['type' => 'snapshot', 'id' => 'shop-41'])), "\n";
echo console_answer($c->post('/api/breakpoints/enable', ['type' => 'snapshot', 'id' => 'shop-41'])), "\n";
echo 'agent: ', implode(', ', array_map(fn($b) => $b->key(), Config::load($c->settings->breakpointsFile)->breakpoints)),
    '; aside: ', array_key_exists('disabledBreakpoints', $c->document()) ? 'some' : 'none', "\n";

echo "-- removed\n";
echo console_answer($c->post('/api/breakpoints/remove', ['type' => 'logpoint', 'id' => 'shop-20'])), "\n";
echo console_answer($c->post('/api/breakpoints/remove', ['type' => 'logpoint', 'id' => 'shop-20'])), "\n";
echo console_answer($c->post('/api/breakpoints/rename', ['type' => 'logpoint', 'id' => 'kept'])), "\n";
echo 'agent: ', implode(', ', array_map(fn($b) => $b->key(), Config::load($c->settings->breakpointsFile)->breakpoints)), "\n";

echo "-- a file broken by hand is not overwritten\n";
file_put_contents($c->settings->breakpointsFile, '{"breakpoints": [');
echo str_replace($c->dir, 'DIR', console_answer($c->post('/api/breakpoints/save', $logpoint))), "\n";
echo file_get_contents($c->settings->breakpointsFile), "\n";
?>
--EXPECT--
-- statements, as typed
"$total > 5000"        200 {"valid":true,"reason":null}
"$total >"             200 {"valid":false,"reason":"Unable to compile condition."}
"$n++"                 200 {"valid":false,"reason":"Condition contains invalid operations"}
"$o->save()"           200 {"valid":false,"reason":"Condition contains invalid operations"}
"strlen($name) > 3"    200 {"valid":true,"reason":null}
"exec(\"id\")"         200 {"valid":false,"reason":"Condition contains invalid operations"}
""                     200 {"valid":false,"reason":"empty"}
"  "                   200 {"valid":false,"reason":"empty"}
"1+1+1+1+..."          200 {"valid":false,"reason":"Condition is longer than 65536 bytes."}
"$a\u0000 > 1"         200 {"valid":false,"reason":"holds a NUL byte: the extension would read only what comes before it"}
400 {"error":"expected {\"statement\": \"...\"}"}
-- refused, with the reason of each field; the file is left as it was
condition does not compile           422 {"error":"not saved","errors":{"condition":"Unable to compile condition."}}
an expression changes state          422 {"error":"not saved","errors":{"expressions.1":"Condition contains invalid operations"}}
an empty expression                  422 {"error":"not saved","errors":{"expressions.0":"empty"}}
line past the end                    422 {"error":"not saved","errors":{"line":"must be a line of the file (1 to 42)"}}
line 0                               422 {"error":"not saved","errors":{"line":"must be a line of the file (1 to 42)"}}
file outside the root                422 {"error":"not saved","errors":{"file":"the path must not have \"..\" parts"}}
file missing                         422 {"error":"not saved","errors":{"file":"no such file"}}
hits 0, depth -1                     422 {"error":"not saved","errors":{"maxDepth":"must be 0 (every frame) or more","hits":"must be at least 1"}}
no type                              422 {"error":"not saved","errors":{"type":"must be \"snapshot\" or \"logpoint\""}}
a placeholder past the expressions   422 {"error":"not saved","errors":{"format":"$2 names expression #3, and there are 2 expressions"}}
no message                           422 {"error":"not saved","errors":{"format":"a logpoint needs a message"}}
an unknown level                     422 {"error":"not saved","errors":{"level":"must be one of INFO, DEBUG, WARNING, ERROR"}}
an id that is not there              422 {"error":"not saved","errors":{"id":"there is no logpoint \"gone\" (removed meanwhile?)"}}
file unchanged: yes
-- saved
200 {"saved":true,"id":"shop-41"}
200 {"saved":true,"id":"shop-20"}
200 {"saved":true,"id":"shop-40"}
replaced (a new inode): yes, mode 600, no temporary file left: yes
the agent reads: logpoint:kept line 5, snapshot:shop-41 line 41, logpoint:shop-20 line 20, snapshot:shop-40 line 40; problems: []
-- edited: same id, fields replaced, unknown keys kept
422 {"error":"not saved","errors":{"expressions.0":"Condition contains invalid operations"}}
200 {"saved":true,"id":"kept"}
{"type":"logpoint","id":"kept","file":"index.php","line":6,"expressions":["$cart"],"level":"INFO","format":"cart of $0","note":"a key the console does not know"}
-- disabled: out of the agent's list, kept aside; enabled: back as it was
200 {"saved":true,"id":"shop-41"}
agent: logpoint:kept, logpoint:shop-20, snapshot:shop-40
aside: [{"type":"snapshot","id":"shop-41","file":"src/Shop.php","line":41,"condition":"$total > 5000","expressions":["$discount"],"maxDepth":2,"hits":1}]
shown: [["kept","unreported"],["shop-20","unreported"],["shop-40","unreported"],["shop-41","disabled"]]
422 {"error":"not saved","errors":{"id":"there is no enabled snapshot \"shop-41\""}}
200 {"saved":true,"id":"shop-41"}
agent: logpoint:kept, logpoint:shop-20, snapshot:shop-40, snapshot:shop-41; aside: none
-- removed
200 {"saved":true,"id":"shop-20"}
422 {"error":"not saved","errors":{"id":"there is no logpoint \"shop-20\""}}
404 {"error":"no such change"}
agent: logpoint:kept, snapshot:shop-40, snapshot:shop-41
-- a file broken by hand is not overwritten
409 {"error":"DIR/var/breakpoints.json is not a JSON object: fix it by hand first"}
{"breakpoints": [
