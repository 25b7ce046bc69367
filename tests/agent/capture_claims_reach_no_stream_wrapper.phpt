--TEST--
Agent: a firing snapshot's claim reaches the claims file with plain system calls, so a stream wrapper the application put in place of the one for plain files never runs; the claims still count
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\CaptureClaim;
use Moorlantern\Agent\CaptureClaims;

// A wrapper as mocking libraries install for plain files: it logs each call.
final class LoggingFileWrapper
{
    public static array $calls = [];
    public $context;

    public function __call(string $name, array $arguments): mixed
    {
        self::$calls[] = $name;
        return false;
    }
}

$dir = agent_workdir();
$claims = CaptureClaims::beside("$dir/breakpoints.json");
$claims->prepare();
class_exists(CaptureClaim::class);

stream_wrapper_unregister('file');
stream_wrapper_register('file', LoggingFileWrapper::class);
$verdicts = [];
foreach (range(1, 3) as $attempt) {
    [$verdict, $count] = $claims->claimDefinition('snapshot:s', 'f', 2);
    $verdicts[] = "$verdict->name $count";
}
stream_wrapper_restore('file');

echo implode(', ', $verdicts), "\n";
echo 'wrapper calls: ', LoggingFileWrapper::$calls ? implode(', ', LoggingFileWrapper::$calls) : 'none', "\n";
echo 'lines in the claims file: ', count(file($claims->path)), "\n";
?>
--EXPECT--
Granted 1, Granted 2, UsedUp 2
wrapper calls: none
lines in the claims file: 2
