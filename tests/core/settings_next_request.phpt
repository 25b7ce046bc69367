--TEST--
Settings changed with ini_set apply to their request only: the next request starts from the configured values
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
// Without the engine's allocator (run-tests.php -m) memory use reads as 0.
if (getenv('USE_ZEND_ALLOC') === '0') die('skip needs the engine\'s allocator to measure memory');
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
$probe = <<<'PHP'
    <?php
    if (isset($_GET['change'])) {
        ini_set('moorlantern_debugger.function_whitelist', 'baz');
        ini_set('moorlantern_debugger.max_memory', '0');
    }
    $allowed = array_filter(['foo', 'baz'], fn($name) => @moorlantern_debugger_valid_statement("$name()"));
    // with max_memory 0 the second of two firings is over budget
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'a']);
    moorlantern_debugger_add_snapshot(__FILE__, 1, ['snapshotId' => 'b']);
    moorlantern_debugger_snapshot('a');
    echo 'allowed: ', implode(' ', $allowed), '; second firing: ',
        moorlantern_debugger_snapshot('b') ? 'fires' : 'over the memory budget', "\n";
    PHP;
$server = TestServer::start(['probe.php' => $probe], ['moorlantern_debugger.function_whitelist' => 'foo',
    'moorlantern_debugger.max_time_percentage' => 10000]);
echo "changed: ", $server->get('/probe.php?change=1');
echo "next request: ", $server->get('/probe.php');
echo $server->stop();
?>
--EXPECT--
changed: allowed: baz; second firing: over the memory budget
next request: allowed: foo; second firing: fires
server log clean
