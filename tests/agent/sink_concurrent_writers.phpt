--TEST--
Agent: many processes appending to the results file at once never interleave or lose lines
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
$dir = agent_workdir();
$sink = "$dir/results.jsonl";
$writer = '<?php
require ' . var_export(AGENT_DIR . '/autoload.php', true) . ';
$writer = (int) $argv[1];
for ($i = 0; $i < 100; $i++) {
    // lines from 100 bytes to past the size of a pipe buffer, two per write
    $line = json_encode(["writer" => $writer, "i" => $i, "pad" => str_repeat("x", 100 + ($i * 97) % 9000)]) . "\n";
    Moorlantern\Agent\LockedFile::append(' . var_export($sink, true) . ', $line . $line);
}';
file_put_contents("$dir/writer.php", $writer);
$processes = [];
for ($w = 0; $w < 8; $w++) {
    $processes[] = proc_open([PHP_BINARY, '-n', "$dir/writer.php", (string) $w], [], $pipes);
}
foreach ($processes as $process) {
    proc_close($process);
}
$counts = [];
$bad = 0;
foreach (file($sink) as $line) {
    $record = json_decode($line, true);
    if (!is_array($record) || strlen($record['pad']) !== 100 + ($record['i'] * 97) % 9000) {
        $bad++;
        continue;
    }
    $counts[$record['writer']][$record['i']] = ($counts[$record['writer']][$record['i']] ?? 0) + 1;
}
$complete = 0;
foreach ($counts as $lines) {
    $complete += count(array_filter($lines, fn($n) => $n === 2));
}
echo "lines: ", count(file($sink)), ", broken: $bad, writes complete: $complete of 800\n";
?>
--EXPECT--
lines: 1600, broken: 0, writes complete: 800 of 800
