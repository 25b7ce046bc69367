--TEST--
Agent: with APCu the breakpoints file's time is looked at no more than once a second per process
--EXTENSIONS--
apcu
moorlantern_debugger
--INI--
apc.enable_cli=1
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\ConfigSource;

$dir = agent_workdir();
$write = function (string $file, string $id, int $mtime): void {
    file_put_contents($file, json_encode(['breakpoints' => [['id' => $id, 'file' => '/a.php', 'line' => 1]]]));
    touch($file, $mtime);
};
// The agent's classes are loaded before anything is timed.
$write("$dir/warm.json", 'warm', time() - 100);
ConfigSource::load("$dir/warm.json");
// The change within the second is seen only when both loads fall in one
// second; on a busy machine (a valgrind run, say) they may not, and the
// pair is tried again with another file.
for ($attempt = 1; ; $attempt++) {
    $file = "$dir/breakpoints$attempt.json";
    $started = microtime(true);
    $write($file, 'first', time() - 100);
    $first = ConfigSource::load($file)->breakpoints[0]->id;
    $write($file, 'second', time() - 50);
    $withinTheSecond = ConfigSource::load($file)->breakpoints[0]->id;
    if (microtime(true) - $started < 1.0 || $attempt === 5) {
        break;
    }
}
echo $first, "\n";
echo "changed within the second: ", $withinTheSecond, "\n";
usleep(1100000);
echo "a second later: ", ConfigSource::load($file)->breakpoints[0]->id, "\n";
unlink($file);
usleep(1100000);
try {
    ConfigSource::load($file);
} catch (Moorlantern\Agent\ConfigError $e) {
    echo "removed: ", str_replace($file, 'FILE', $e->getMessage()), "\n";
}
?>
--EXPECT--
first
changed within the second: first
a second later: second
removed: cannot read the breakpoints file FILE
