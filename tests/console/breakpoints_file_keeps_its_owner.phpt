--TEST--
Console: run as root, a breakpoints file it replaces keeps its owner (the agent refuses a file of another user than the server's and root), owner-only
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
$probe = tempnam(sys_get_temp_dir(), 'mld');
$root = fileowner($probe) === 0;
unlink($probe);
if (!$root) die('skip only root can give a file to another user');
?>
--FILE--
<?php
require __DIR__ . '/console.inc';
use Moorlantern\Agent\Config;

$c = console_fixture();
$nobody = 65534;
chown($c->settings->breakpointsFile, $nobody);
echo console_answer($c->post('/api/breakpoints/save', ['type' => 'logpoint', 'file' => 'src/Shop.php', 'line' => 20,
    'format' => 'a cart line'])), "\n";
clearstatcache();
printf("owner %d, mode %o\n", fileowner($c->settings->breakpointsFile), fileperms($c->settings->breakpointsFile) & 0777);
chown($c->settings->breakpointsFile, 0);
echo console_answer($c->post('/api/breakpoints/remove', ['type' => 'logpoint', 'id' => 'shop-20'])), "\n";
clearstatcache();
printf("owner %d, the agent reads %d breakpoints\n", fileowner($c->settings->breakpointsFile),
    count(Config::load($c->settings->breakpointsFile)->breakpoints));
?>
--EXPECT--
200 {"saved":true,"id":"shop-20"}
owner 65534, mode 600
200 {"saved":true,"id":"shop-20"}
owner 0, the agent reads 0 breakpoints
