--TEST--
Agent: the claims file counts each snapshot's captures per definition (ids that share a start, quotes, edits, earlier state-file counts and a torn line included), and tells which are used up and whether it changed
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\Breakpoint;
use Moorlantern\Agent\BreakpointType;
use Moorlantern\Agent\CaptureClaims;

$dir = agent_workdir();
$claims = CaptureClaims::beside("$dir/breakpoints.json");
$snapshot = fn(string $id, int $hits = 1, ?string $condition = null)
    => new Breakpoint(BreakpointType::Snapshot, $id, "$dir/app.php", 5, $condition, hits: $hits);
$twice = $snapshot('twice', 2);
$a = $snapshot('a');
$a2 = $snapshot('a2');
$quoted = $snapshot("q\"}\n{\"key\":\"snapshot:a\"");
$edited = $snapshot('twice', 2, '$n > 1');
$carried = $snapshot('carried', 3);
$torn = $snapshot('torn', 2);
// The definitions of the file as it is now: "twice" edited.
$current = [$edited, $a, $a2, $quoted, $carried, $torn];
$usedUp = fn() => implode(', ', array_keys($claims->usedUp($current))) ?: 'none';

$token = $claims->changeToken();
echo 'no file: token ', json_encode($token), ", used up: {$usedUp()}\n";
$steps = [
    ['twice', $twice, 0], ['twice', $twice, 0], ['twice', $twice, 0],
    ['quoted', $quoted, 0], ['a2', $a2, 0], ['a', $a, 0], ['a', $a, 0], ['a2', $a2, 0],
    ['twice edited', $edited, 0],
    ['carried, 2 in the state file', $carried, 2], ['carried, 2 in the state file', $carried, 2],
];
foreach ($steps as [$name, $breakpoint, $recorded]) {
    [$verdict, $count] = $claims->claim($breakpoint, $recorded);
    $now = $claims->changeToken();
    echo str_pad($name, 30), $verdict->name, " $count", $now === $token ? ', file unchanged' : '', "\n";
    $token = $now;
}
echo "used up: {$usedUp()}\n";

// A process that died while writing leaves a line without its end.
$line = json_encode(['key' => $torn->key(), 'fingerprint' => $torn->fingerprint(), 'pid' => 1]);
file_put_contents($claims->path, substr($line, 0, strpos($line, ',"pid"') + 3), FILE_APPEND);
foreach (range(1, 2) as $i) {
    [$verdict, $count] = $claims->claim($torn);
    echo str_pad('torn', 30), $verdict->name, " $count\n";
}
echo "used up: {$usedUp()}\n";
$token = $claims->changeToken();
$claims->usedUp($current);
echo 'token after a read: ', $claims->changeToken() === $token ? 'same' : 'changed', "\n";
?>
--EXPECT--
no file: token null, used up: none
twice                         Granted 1
twice                         Granted 2
twice                         UsedUp 2, file unchanged
quoted                        Granted 1
a2                            Granted 1
a                             Granted 1
a                             UsedUp 1, file unchanged
a2                            UsedUp 1, file unchanged
twice edited                  Granted 1
carried, 2 in the state file  Granted 3
carried, 2 in the state file  UsedUp 3, file unchanged
used up: snapshot:a, snapshot:a2, snapshot:q"}
{"key":"snapshot:a", snapshot:carried
torn                          Granted 2
torn                          UsedUp 2
used up: snapshot:a, snapshot:a2, snapshot:q"}
{"key":"snapshot:a", snapshot:carried, snapshot:torn
token after a read: same
