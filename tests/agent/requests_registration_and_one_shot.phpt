--TEST--
Agent: requests register the file's breakpoints, results reach the sink, rejections are reported once, snapshots stop after their hits, edits apply
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';
use Moorlantern\Agent\Agent;

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
$app = __DIR__ . '/fixtures/app.php';
$write = function (array $breakpoints, int $mtime) use ($config, $app): void {
    file_put_contents($config, json_encode(['sourceRoot' => dirname($app), 'breakpoints' => $breakpoints]));
    touch($config, $mtime);
};
$write([
    ['type' => 'snapshot', 'id' => 'big', 'file' => 'app.php', 'line' => 5, 'condition' => '$total > 500',
     'expressions' => ['$unit'], 'hits' => 2, 'maxDepth' => 1],
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'app.php', 'line' => 4, 'format' => 'n=$0', 'expressions' => ['$n']],
    ['type' => 'logpoint', 'id' => 'bad', 'file' => 'app.php', 'line' => 4, 'format' => 'x', 'expressions' => ['$n++']],
], time() - 10);
$request = function (int $n) use ($config, $app): string {
    putenv("N=$n");
    $code = "<?php\nrequire " . var_export($app, true) . ";\n";
    return run_php($code, ['auto_prepend_file' => AGENT_DIR . '/bootstrap.php', 'moorlantern_agent.config' => $config,
        'moorlantern_debugger.max_time' => 100000]);
};
foreach ([1, 3, 4, 5] as $n) {
    echo "request n=$n: ", $request($n);
}
// An edit of the file applies to the next request.
$write([['type' => 'snapshot', 'id' => 'edited', 'file' => 'app.php', 'line' => 3]], time());
echo "after the edit: ", $request(6);

$sink = "$dir/breakpoints.results.jsonl";
foreach (file($sink) as $line) {
    $record = json_decode($line, true);
    echo $record['type'], ' ', $record['id'], ' line ', $record['line'], ' ', basename($record['file']),
        ' request ', basename($record['request']), ' ',
        $record['type'] === 'log' ? $record['message'] : json_encode($record['snapshot']['expressions'] + ['locals' => $record['snapshot']['frames'][0]['locals']]),
        is_float($record['time']) ? '' : ' time missing', "\n";
}
echo preg_replace('/^\S+ /m', '', file_get_contents(Agent::statusPath($config)));
?>
--EXPECTF--
request n=1: price 250
request n=3: price 750
request n=4: price 1000
request n=5: price 1250
after the edit: price 1500
log price line 4 app.php request %s n=1
snapshot big line 5 app.php request %s {"$unit":250,"locals":{"n":3,"unit":250,"total":750}}
log price line 4 app.php request %s n=3
snapshot big line 5 app.php request %s {"$unit":250,"locals":{"n":4,"unit":250,"total":1000}}
log price line 4 app.php request %s n=4
log price line 4 app.php request %s n=5
snapshot edited line 3 app.php request %s {"locals":{"n":6}}
rejected: logpoint "bad" at app.php:4 not registered: expression #1 "$n++": Condition contains invalid operations
