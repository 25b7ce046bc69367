--TEST--
Agent: with APCu, a cached breakpoints file that the agent's classes cannot read back (left by another version of them) is read again from the file, silently
--EXTENSIONS--
apcu
moorlantern_debugger
--INI--
apc.enable_cli=1
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Config, ConfigSource};

/* Objects of a class changed since they were stored: reading them back throws. */
class ChangedSince
{
    public function __wakeup(): void
    {
        throw new TypeError('Cannot assign string to property ChangedSince::$type of type BreakpointType');
    }
}

$dir = agent_workdir();
$file = "$dir/breakpoints.json";
file_put_contents($file, json_encode(['breakpoints' => [['id' => 'current', 'file' => '/a.php', 'line' => 1]]]));
// Unreadable entries as fresh as can be: neither the second nor the file's
// time would have the agent read the file again.
$cases = [
    'unreadable' => fn() => ['checked' => microtime(true), 'mtime' => filemtime($file), 'config' => new ChangedSince],
    'not a breakpoints file' => fn() => ['checked' => microtime(true), 'mtime' => filemtime($file), 'config' => new stdClass],
];
foreach ($cases as $label => $entry) {
    ConfigSource::load($file);
    $keys = [];
    foreach (new APCUIterator() as $cached) {
        $keys[] = $cached['key'];
        apcu_store($cached['key'], $entry());
    }
    echo "$label (", count($keys), " entry): ", ConfigSource::load($file)->breakpoints[0]->id;
    echo ", cached again: ", var_export(apcu_fetch($keys[0])['config'] instanceof Config, true), "\n";
}
?>
--EXPECT--
unreadable (1 entry): current, cached again: true
not a breakpoints file (1 entry): current, cached again: true
