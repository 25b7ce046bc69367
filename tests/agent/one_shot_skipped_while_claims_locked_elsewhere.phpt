--TEST--
Agent: a snapshot firing while another process holds the claims file's lock, or while the file cannot be written, skips its capture at once and says so; the application hears nothing, and the capture is taken once the file is free
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';
use Moorlantern\Agent\Agent;

$dir = agent_workdir();
$config = "$dir/breakpoints.json";
$claims = "$dir/breakpoints.claims.jsonl";
$app = __DIR__ . '/fixtures/app.php';
file_put_contents($config, json_encode(['sourceRoot' => dirname($app), 'breakpoints' => [
    ['type' => 'snapshot', 'id' => 'held', 'file' => 'app.php', 'line' => 5]]]));
// The application's own error handler, and what error_get_last() says after.
$code = "<?php\nset_error_handler(function (\$level, \$message) { echo \"application handler: \$message\\n\"; return true; });\n"
    . 'register_shutdown_function(function () { echo "last error: ", json_encode(error_get_last()), "\n"; });' . "\n"
    . 'require ' . var_export($app, true) . ";\n";
$request = function () use ($code, $config): string {
    putenv('N=3');
    $started = microtime(true);
    $output = run_php($code, ['auto_prepend_file' => AGENT_DIR . '/bootstrap.php', 'moorlantern_agent.config' => $config,
        'moorlantern_debugger.max_time' => 100000]);
    // A request that waited for the lock would wait as long as it is held:
    // here for ever. Loosely bounded, so that a slow machine passes.
    return $output . (microtime(true) - $started < 10 ? '' : "the request waited\n");
};
$captures = function () use ($dir): string {
    $lines = @file("$dir/breakpoints.results.jsonl") ?: [];
    return count($lines) . " captured\n";
};

echo "-- the claims file locked by another process\n";
$holder = fopen($claims, 'c');
flock($holder, LOCK_EX);
echo $request(), $captures();
flock($holder, LOCK_UN);
fclose($holder);

echo "-- the claims file cannot be opened (a folder in its place)\n";
unlink($claims);
mkdir($claims);
echo $request(), $captures();
rmdir($claims);

echo "-- the file free again: captured once, then no more\n";
echo $request(), $captures();
echo $request(), $captures();
echo count(file($claims)), " claim\n";
echo strtr(preg_replace('/^\S+ /m', '', file_get_contents(Agent::statusPath($config))), [$dir => 'DIR']);
?>
--EXPECT--
-- the claims file locked by another process
price 750
last error: null
0 captured
-- the claims file cannot be opened (a folder in its place)
price 750
last error: null
0 captured
-- the file free again: captured once, then no more
price 750
last error: null
1 captured
price 750
last error: null
1 captured
1 claim
skipped: snapshot "held" at app.php:5 not captured: another request held the lock of DIR/breakpoints.claims.jsonl too long
skipped: snapshot "held" at app.php:5 not captured: cannot write DIR/breakpoints.claims.jsonl
