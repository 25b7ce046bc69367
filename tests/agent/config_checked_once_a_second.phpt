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
$file = "$dir/breakpoints.json";
$write = function (string $id, int $mtime) use ($file): void {
    file_put_contents($file, json_encode(['breakpoints' => [['id' => $id, 'file' => '/a.php', 'line' => 1]]]));
    touch($file, $mtime);
};
$write('first', time() - 100);
echo ConfigSource::load($file)->breakpoints[0]->id, "\n";
$write('second', time() - 50);
echo "changed within the second: ", ConfigSource::load($file)->breakpoints[0]->id, "\n";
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
