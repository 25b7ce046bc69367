--TEST--
Agent: the hint for a file never compiled is the included file of the same name whose path ends most like its own
--FILE--
<?php
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\StatusReport;

$cases = [
    'the release a symlink no longer names' => ['/srv/app/current/src/X.php',
        ['/srv/app/releases/12/vendor/X.php', '/srv/app/releases/12/src/X.php', '/srv/other/X.php']],
    'a name that only ends alike' => ['/srv/app/src/X.php', ['/srv/app/src/AX.php', '/srv/app/src/X.php.bak']],
    'of two equally alike, the first included' => ['/a/src/X.php', ['/b/src/X.php', '/c/src/X.php']],
    'nothing of that name' => ['/srv/app/src/X.php', ['/srv/app/src/Y.php']],
];
foreach ($cases as $name => [$path, $included]) {
    echo "$name: ", StatusReport::namesake($path, $included) ?? 'none', "\n";
}
?>
--EXPECT--
the release a symlink no longer names: /srv/app/releases/12/src/X.php
a name that only ends alike: none
of two equally alike, the first included: /b/src/X.php
nothing of that name: none
