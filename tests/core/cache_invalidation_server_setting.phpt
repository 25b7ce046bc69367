--TEST--
Under a web server opcache.enable alone decides whether files are dropped from the cache
--DESCRIPTION--
opcache_invalidate() warns at every call when its API is restricted to another
path, which shows whether the extension called it.
--EXTENSIONS--
opcache
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$register = ['register.php' => "<?php\nvar_dump(moorlantern_debugger_add_snapshot('a.php', 2));\n"];
foreach ([['opcache.enable' => 0, 'opcache.enable_cli' => 1], ['opcache.enable' => 1, 'opcache.enable_cli' => 0]] as $ini) {
    $server = TestServer::start($register, $ini + ['opcache.restrict_api' => '/nonexistent']);
    echo "opcache.enable={$ini['opcache.enable']} opcache.enable_cli={$ini['opcache.enable_cli']}:\n";
    echo preg_replace('/ in \S+ on line \d+/', '', $server->get('/register.php'));
    echo $server->stop();
}
?>
--EXPECT--
opcache.enable=0 opcache.enable_cli=1:
bool(true)
server log clean
opcache.enable=1 opcache.enable_cli=0:

Warning: Zend OPcache API is restricted by "restrict_api" configuration directive
bool(true)
server log clean
