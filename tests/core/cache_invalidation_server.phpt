--TEST--
Across requests of one server, registering a breakpoint drops the file from the shared opcode cache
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
$state = <<<'PHP'
    function cache_state(): string {
        $status = opcache_get_status(false);
        return sprintf("cached %s, misses %d\n",
            var_export(opcache_is_script_cached(__DIR__ . '/target.php'), true),
            $status['opcache_statistics']['misses']);
    }
    PHP;
$server = TestServer::start([
    'target.php' => "<?php\nreturn 'target';\n",
    'include.php' => "<?php\n$state\ninclude __DIR__ . '/target.php';\necho cache_state();\n",
    'register.php' => "<?php\n$state\n" .
        "var_dump(moorlantern_debugger_add_snapshot('target.php', 2, ['sourceRoot' => __DIR__, 'snapshotId' => 'one']));\n" .
        "echo cache_state();\n",
    'register_refused.php' => "<?php\n$state\n" .
        "var_dump(@moorlantern_debugger_add_snapshot('target.php', 2, ['sourceRoot' => __DIR__, 'condition' => '\$x = 1']));\n" .
        "echo cache_state();\n",
], ['opcache.enable' => 1, 'opcache.enable_cli' => 0]);

// Each response tells whether target.php is cached and how many misses the
// cache has counted; the test prints how many each request added (a script's
// own first compilation is one).
$misses = null;
foreach (['/include.php', '/include.php', '/register_refused.php', '/register.php', '/include.php'] as $path) {
    $body = $server->get($path);
    preg_match('/^(.*)cached (\w+), misses (\d+)$/s', trim($body), $m);
    printf("%s: %scached %s, %s\n", $path, $m[1], $m[2],
        $misses === null ? 'first request' : ((int) $m[3] - $misses) . ' new misses');
    $misses = (int) $m[3];
}
echo $server->stop();
?>
--EXPECT--
/include.php: cached true, first request
/include.php: cached true, 0 new misses
/register_refused.php: bool(false)
cached true, 1 new misses
/register.php: bool(true)
cached false, 1 new misses
/include.php: cached true, 1 new misses
server log clean
