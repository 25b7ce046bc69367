--TEST--
Agent: a breakpoints file that cannot be used gives one clear message and never stops the application; an entry that cannot be used is left out alone, named
--EXTENSIONS--
moorlantern_debugger
--INI--
error_log=/dev/null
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
    'snapshot limit too small' => '{"limits": {"snapshotBytes": 100}}',
    'unknown secret value kind' => '{"secretValues": ["jwt", "pin"]}',
    'secret value pattern broken' => '{"secretValues": ["/(unclosed/"]}',
    'flush seconds zero' => '{"flushSeconds": 0}',
    'flush seconds a string' => '{"flushSeconds": "2"}',
    'flush seconds over an hour' => '{"flushSeconds": 3601}',
    'flush seconds a fraction' => '{"flushSeconds": 0.25}',
    'one bad entry of two' => '{"breakpoints": [{"id": "a", "file": "a.php", "line": 0}, {"id": "b", "file": "b.php", "line": 2}]}',
];
foreach ($cases as $label => $json) {
    file_put_contents($file, $json);
    try {
        $loaded = Config::load($file);
        echo "$label: ", $loaded->invalid ? implode(' | ', $loaded->invalid) . ', ' . count($loaded->breakpoints) . ' kept' : 'accepted', "\n";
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
entry not an object: breakpoint #1: expected an object; left out, 0 kept
no id: breakpoint #1: "id" is missing; left out, 0 kept
empty id: breakpoint #1 "": "id" must not be empty; left out, 0 kept
no file: breakpoint #1 "a": "file" is missing; left out, 0 kept
line not an integer: breakpoint #1 "a": "line" must be a positive integer; left out, 0 kept
line zero: breakpoint #1 "a": "line" must be a positive integer; left out, 0 kept
unknown type: breakpoint #1 "a": "type" must be "snapshot" or "logpoint"; left out, 0 kept
logpoint without format: breakpoint #1 "a": "format" is missing; left out, 0 kept
expressions not strings: breakpoint #1 "a": "expressions" must be a list of strings; left out, 0 kept
condition not a string: breakpoint #1 "a": "condition" must be a string; left out, 0 kept
hits below one: breakpoint #1 "a": "hits" must be at least 1; left out, 0 kept
same id twice: breakpoint #2 "a": the id is used by breakpoint #1 already; left out, 1 kept
limits not an object: FILE: "limits" must be an object
limit below one: FILE: limits: "depth" must be at least 1
secrets not strings: FILE: "secrets" must be a list of strings
snapshot limit too small: FILE: limits: "snapshotBytes" must be at least 1024
unknown secret value kind: FILE: "secretValues": "pin" is none of privateKey, jwt, authorization, password, token and no pattern (which starts with "/")
secret value pattern broken: FILE: "secretValues": the pattern /(unclosed/ is not valid: Compilation failed: missing closing parenthesis at offset 9
flush seconds zero: FILE: "flushSeconds" must be a number of seconds above 0, at most 3600
flush seconds a string: FILE: "flushSeconds" must be a number of seconds above 0, at most 3600
flush seconds over an hour: FILE: "flushSeconds" must be a number of seconds above 0, at most 3600
flush seconds a fraction: accepted
one bad entry of two: breakpoint #1 "a": "line" must be a positive integer; left out, 1 kept
missing file: cannot read the breakpoints file DIR/missing.json
NULL
NULL
NULL
error: FILE is not valid JSON: Syntax error
the application goes on
