--TEST--
Agent: a breakpoints file that cannot be used gives one clear message and never stops the application
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Agent, Config, ConfigError};

$dir = agent_workdir();
$file = "$dir/breakpoints.json";
$cases = [
    'not JSON' => '{"breakpoints": [',
    'not an object' => '[1, 2]',
    'breakpoints not a list' => '{"breakpoints": {"a": 1}}',
    'entry not an object' => '{"breakpoints": [3]}',
    'no id' => '{"breakpoints": [{"file": "a.php", "line": 3}]}',
    'empty id' => '{"breakpoints": [{"id": "", "file": "a.php", "line": 3}]}',
    'no file' => '{"breakpoints": [{"id": "a", "line": 3}]}',
    'line not an integer' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": "3"}]}',
    'line zero' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 0}]}',
    'unknown type' => '{"breakpoints": [{"type": "watch", "id": "a", "file": "a.php", "line": 3}]}',
    'logpoint without format' => '{"breakpoints": [{"type": "logpoint", "id": "a", "file": "a.php", "line": 3}]}',
    'expressions not strings' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 3, "expressions": [1]}]}',
    'condition not a string' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 3, "condition": true}]}',
    'hits below one' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 3, "hits": 0}]}',
    'same id twice' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 3}, {"id": "a", "file": "b.php", "line": 4}]}',
    'limits not an object' => '{"limits": 5}',
    'limit below one' => '{"limits": {"depth": 0}}',
    'secrets not strings' => '{"secrets": [1]}',
];
foreach ($cases as $label => $json) {
    file_put_contents($file, $json);
    try {
        Config::load($file);
        echo "$label: accepted\n";
    } catch (ConfigError $e) {
        echo "$label: ", str_replace($file, 'FILE', $e->getMessage()), "\n";
    }
}
try {
    Config::load("$dir/missing.json");
} catch (ConfigError $e) {
    echo "missing file: ", str_replace($dir, 'DIR', $e->getMessage()), "\n";
}

// Through the agent: the application goes on, and the status log says it
// once for this version of the file, however many requests start.
file_put_contents($file, '{"breakpoints": [');
for ($request = 0; $request < 3; $request++) {
    var_dump(Agent::start($file));
}
echo str_replace($file, 'FILE', preg_replace('/^\S+ /m', '', file_get_contents(Agent::statusPath($file))));
echo "the application goes on\n";
?>
--EXPECT--
not JSON: FILE is not valid JSON: Syntax error
not an object: FILE: expected a JSON object
breakpoints not a list: FILE: "breakpoints" must be a list
entry not an object: FILE: breakpoint #1: expected an object
no id: FILE: breakpoint #1: "id" is missing
empty id: FILE: breakpoint #1: "id" must not be empty
no file: FILE: breakpoint #1: "file" is missing
line not an integer: FILE: breakpoint #1: "line" must be a positive integer
line zero: FILE: breakpoint #1: "line" must be a positive integer
unknown type: FILE: breakpoint #1: "type" must be "snapshot" or "logpoint"
logpoint without format: FILE: breakpoint #1: "format" is missing
expressions not strings: FILE: breakpoint #1: "expressions" must be a list of strings
condition not a string: FILE: breakpoint #1: "condition" must be a string
hits below one: FILE: breakpoint #1: "hits" must be at least 1
same id twice: FILE: breakpoint #2: the id "a" is used twice
limits not an object: FILE: "limits" must be an object
limit below one: FILE: limits: "depth" must be at least 1
secrets not strings: FILE: "secrets" must be a list of strings
missing file: cannot read the breakpoints file DIR/missing.json
NULL
NULL
NULL
error: FILE is not valid JSON: Syntax error
the application goes on
