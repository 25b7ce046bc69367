--TEST--
Agent: a state file as earlier versions of the agent wrote it is honoured (captures counted, rejections not said again) and written back in the same form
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
file_put_contents($config, json_encode(['sourceRoot' => dirname($app), 'breakpoints' => [
    ['type' => 'snapshot', 'id' => 'done', 'file' => 'app.php', 'line' => 5],
    ['type' => 'snapshot', 'id' => 'twice', 'file' => 'app.php', 'line' => 5, 'hits' => 2],
    ['type' => 'snapshot', 'id' => 'edited', 'file' => 'app.php', 'line' => 5, 'condition' => '$n > 1'],
    ['type' => 'logpoint', 'id' => 'bad', 'file' => 'app.php', 'line' => 4, 'format' => 'x', 'expressions' => ['$n++']],
]]));
// How state files have always named a definition: its fields in this order,
// serialized by PHP, hashed with SHA-256.
$fingerprint = fn(string $type, string $id, int $line, ?string $condition = null, array $expressions = [],
        string $format = '', int $hits = 1) => hash('sha256', serialize(['type' => $type, 'id' => $id, 'file' => $app,
    'line' => $line, 'condition' => $condition, 'expressions' => $expressions, 'level' => 'INFO', 'format' => $format,
    'maxDepth' => 0, 'hits' => $hits]));
$names = [
    $fingerprint('snapshot', 'done', 5) => 'FINGERPRINT(done)',
    $fingerprint('snapshot', 'twice', 5, hits: 2) => 'FINGERPRINT(twice)',
    $fingerprint('snapshot', 'edited', 5, '$n > 1') => 'FINGERPRINT(edited)',
    $fingerprint('logpoint', 'bad', 4, null, ['$n++'], 'x') => 'FINGERPRINT(bad)',
];
$state = Agent::statePath($config);
file_put_contents($state, json_encode([
    'reported' => ['logpoint:bad' => $fingerprint('logpoint', 'bad', 4, null, ['$n++'], 'x')],
    'captured' => [
        'snapshot:done' => ['fingerprint' => $fingerprint('snapshot', 'done', 5), 'count' => 1],
        'snapshot:twice' => ['fingerprint' => $fingerprint('snapshot', 'twice', 5, hits: 2), 'count' => 1],
        'snapshot:edited' => ['fingerprint' => $fingerprint('snapshot', 'edited', 5), 'count' => 1],
    ],
], JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES) . "\n");

putenv('N=3');
echo run_php("<?php\nrequire " . var_export($app, true) . ";\n", ['auto_prepend_file' => AGENT_DIR . '/bootstrap.php',
    'moorlantern_agent.config' => $config, 'moorlantern_debugger.max_time' => 100000]);
foreach (file("$dir/breakpoints.results.jsonl") as $line) {
    echo 'captured: ', json_decode($line, true)['id'], "\n";
}
echo strtr(file_get_contents($state), $names);
echo file_exists(Agent::statusPath($config)) ? file_get_contents(Agent::statusPath($config)) : "no status messages\n";
?>
--EXPECT--
price 750
captured: twice
captured: edited
{
    "reported": {
        "logpoint:bad": "FINGERPRINT(bad)"
    },
    "captured": {
        "snapshot:done": {
            "fingerprint": "FINGERPRINT(done)",
            "count": 1
        },
        "snapshot:twice": {
            "fingerprint": "FINGERPRINT(twice)",
            "count": 2
        },
        "snapshot:edited": {
            "fingerprint": "FINGERPRINT(edited)",
            "count": 1
        }
    }
}
no status messages
