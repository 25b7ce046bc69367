--TEST--
Agent: a compiled breakpoints file that is broken, of another version of the agent or of other signatures is written again from the breakpoints file, and the application hears nothing of it
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{Agent, ConfigSource};

set_error_handler(function (int $level, string $message): bool {
    echo "the application's handler heard: $message\n";
    return true;
});
$dir = agent_workdir();
$file = "$dir/breakpoints.json";
file_put_contents($file, json_encode(['breakpoints' => [['id' => 'current', 'file' => '/a.php', 'line' => 1]]]));
chmod($file, 0600);
chmod($dir, 0700);
$compiled = fn() => glob(ConfigSource::cacheFolder($file) . '/*.php');
ConfigSource::load($file);
[$cached] = $compiled();
$good = file_get_contents($cached);
$cases = [
    'cut short' => substr($good, 0, 200),
    'not PHP' => "\x00\x01garbage",
    'throws' => "<?php\nthrow new Exception('boom');\n",
    'warns' => "<?php\nreturn \$undefined;\n",
    'another version' => str_replace(Agent::FORM, 'moorlantern_agent:1', $good),
    'other signatures' => preg_replace("/'name' => '[0-9a-f]+'/", "'name' => '0123'", $good),
    'not an array' => "<?php\nreturn 'breakpoints';\n",
];
foreach ($cases as $label => $content) {
    file_put_contents($cached, $content);
    $id = ConfigSource::load($file)->breakpoints[0]->id;
    echo str_pad($label, 18), "$id, written again: ", var_export(file_get_contents($cached) === $good, true),
        ', files: ', count($compiled()), "\n";
}
var_dump(error_get_last());
restore_error_handler();
?>
--EXPECT--
cut short         current, written again: true, files: 1
not PHP           current, written again: true, files: 1
throws            current, written again: true, files: 1
warns             current, written again: true, files: 1
another version   current, written again: true, files: 1
other signatures  current, written again: true, files: 1
not an array      current, written again: true, files: 1
NULL
