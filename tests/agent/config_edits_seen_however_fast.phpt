--TEST--
Agent: every edit of the breakpoints file is seen at the next look, a second later at most, however fast edits come: same size and same whole-second time, a file replaced by another, a chmod of the file or of its folder
--EXTENSIONS--
moorlantern_debugger
--INI--
error_log=/dev/null
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\{ConfigError, ConfigSource};

$dir = agent_workdir();
chmod($dir, 0700);
$file = "$dir/breakpoints.json";
$write = function (string $path, string $id) {
    file_put_contents($path, json_encode(['breakpoints' => [['id' => $id, 'file' => '/a.php', 'line' => 1]]]));
    chmod($path, 0600);
};
$seen = function () use ($file): string {
    try {
        return ConfigSource::load($file)->breakpoints[0]->id;
    } catch (ConfigError $e) {
        return strtr(strstr($e->getMessage(), ':', true), [$file => 'FILE', dirname($file) => 'DIR']);
    }
};
$write($file, 'first');
echo "first: ", $seen(), "\n";
$edits = [
    // Same size, its time set back to the same whole second.
    'same size and second' => function () use ($file, $write) {
        $time = filemtime($file);
        $write($file, 'other');
        touch($file, $time);
    },
    'replaced by a rename' => function () use ($file, $write) {
        $write("$file.new", 'renamed');
        rename("$file.new", $file);
    },
    'the file made writable by all' => fn() => chmod($file, 0666),
    'made its owner\'s again' => fn() => chmod($file, 0600),
    'the folder made writable by all' => fn() => chmod(dirname($file), 0777),
    'the folder its owner\'s again' => fn() => chmod(dirname($file), 0700),
];
foreach ($edits as $label => $edit) {
    $edit();
    $before = $seen(); // within the second: what the last look found
    agent_look_again($file);
    echo "$label: $before, then ", $seen(), "\n";
}
?>
--EXPECT--
first: first
same size and second: first, then other
replaced by a rename: other, then renamed
the file made writable by all: renamed, then refused FILE, the breakpoints file
made its owner's again: refused FILE, the breakpoints file, then renamed
the folder made writable by all: renamed, then refused DIR, its folder
the folder its owner's again: refused DIR, its folder, then renamed
