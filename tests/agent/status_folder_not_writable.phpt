--TEST--
Agent: when the status folder cannot be written, the application and its results go on, its error handler hears nothing, the status log says so once and the PHP error log once per process, with the path and the reason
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
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'app.php', 'line' => 4, 'format' => 'n=$0', 'expressions' => ['$n']],
]]));
// A file where the folder would be: neither root nor anyone else can make it or write in it.
file_put_contents("$dir/breakpoints.status.d", '');
putenv('FAKE_STATUS=' . json_encode([status_entry('logpoint', 'price', $app, 4, 'placed', ['fired' => 1])]));
foreach ([2, 3, 4] as $n) {
    putenv("N=$n");
    echo run_php('<?php
        set_error_handler(function (int $level, string $message): bool { echo "application handler: $message\n"; return true; });
        $GLOBALS["breakpoint_status"] = json_decode(getenv("FAKE_STATUS"), true);
        require ' . var_export($app, true) . ';', ['disable_functions' => 'moorlantern_debugger_breakpoint_status', 'auto_prepend_file' => __DIR__ . '/fixtures/status_polyfill.php',
        'moorlantern_agent.config' => $config, 'moorlantern_debugger.max_time' => 100000,
        'error_log' => "$dir/php_errors.log"]);
}
// A process with two requests says it once.
putenv("N=5");
echo run_php('<?php
    $GLOBALS["breakpoint_status"] = json_decode(getenv("FAKE_STATUS"), true);
    require ' . var_export($app, true) . ';
    Moorlantern\\Agent\\Agent::start(' . var_export($config, true) . ')?->finish();',
    ['disable_functions' => 'moorlantern_debugger_breakpoint_status', 'auto_prepend_file' => __DIR__ . '/fixtures/status_polyfill.php',
    'moorlantern_agent.config' => $config, 'moorlantern_debugger.max_time' => 100000, 'error_log' => "$dir/php_errors.log"]);
echo preg_replace('/^\[[^]]*\] /m', '', file_get_contents("$dir/php_errors.log"));
foreach (file("$dir/breakpoints.results.jsonl") as $line) {
    echo json_decode($line, true)['message'], "\n";
}
echo preg_replace('/^\S+ /m', '', file_get_contents(Agent::statusPath($config)));
?>
--EXPECTF--
price 500
price 750
price 1000
price 1250
moorlantern agent: writing the breakpoint status failed: cannot append to a file in %s/breakpoints.status.d: %s
moorlantern agent: writing the breakpoint status failed: cannot append to a file in %s/breakpoints.status.d: %s
moorlantern agent: writing the breakpoint status failed: cannot append to a file in %s/breakpoints.status.d: %s
moorlantern agent: writing the breakpoint status failed: cannot append to a file in %s/breakpoints.status.d: %s
n=2
n=3
n=4
n=5
error: writing the breakpoint status failed: cannot append to a file in %s/breakpoints.status.d: %s
