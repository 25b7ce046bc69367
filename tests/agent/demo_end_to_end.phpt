--TEST--
Agent: the demo shop served with the agent, breakpoints from a file, real requests, results in the sink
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
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/server.inc';
$demo = dirname(__DIR__, 2) . '/demo/app';

// The agent and its files where the server's user can reach them.
$home = TestServer::sharedTempDir() . '/mld_agent_demo_' . getmypid() . '_' . bin2hex(random_bytes(4));
mkdir("$home/agent/src", 0755, true);
mkdir("$home/var", 0755, true);
chmod($home, 0755);
chmod("$home/var", 0755);
if (($user = TestServer::servingUid()) !== null) {
    chown("$home/var", $user); // the agent refuses a folder that others than its owner may write
}
foreach (['bootstrap.php', 'autoload.php'] as $entry) {
    copy(AGENT_DIR . "/$entry", "$home/agent/$entry");
}
foreach (glob(AGENT_DIR . '/src/*.php') as $class) {
    copy($class, "$home/agent/src/" . basename($class));
}
$scripts = ['index.php' => file_get_contents("$demo/index.php"), 'src/Shop.php' => file_get_contents("$demo/src/Shop.php")];
$config = "$home/var/breakpoints.json";
$server = TestServer::start($scripts, ['opcache.enable' => 1, 'moorlantern_debugger.max_time' => 100000, 'moorlantern_debugger.max_time_percentage' => 1e9,
    'auto_prepend_file' => "$home/agent/bootstrap.php", 'moorlantern_agent.config' => $config]);
file_put_contents($config, json_encode(['sourceRoot' => $server->docroot, 'breakpoints' => [
    ['type' => 'snapshot', 'id' => 'large-order', 'file' => 'src/Shop.php', 'line' => 41, 'condition' => '$total > 5000',
     'expressions' => ['$total - $discount'], 'maxDepth' => 1],
    ['type' => 'logpoint', 'id' => 'cart-line', 'file' => 'src/Shop.php', 'line' => 20, 'format' => '$0 x $1',
     'expressions' => ['$sku', '$line["quantity"]']],
]]));
chmod($config, 0644);
foreach (['customer=ada&apple=3&pear=10', 'customer=bob&plum=2', 'customer=cy&pear=12'] as $query) {
    echo $server->get("/index.php?$query");
}
echo $server->stop();

foreach (file("$home/var/breakpoints.results.jsonl") as $line) {
    $record = json_decode($line, true);
    echo $record['type'], ' ', $record['id'], ' ', $record['request'], ' ', $record['type'] === 'log'
        ? $record['message']
        : json_encode($record['snapshot']['expressions']) . ' customer ' . json_encode($record['snapshot']['frames'][0]['locals']['customer']),
        "\n";
}
echo file_exists("$home/var/breakpoints.status.log") ? file_get_contents("$home/var/breakpoints.status.log") : "no status messages\n";
// The agent's files, and the folder of its status beside the breakpoints file.
foreach (array_merge(glob("$home/agent/src/*"), glob("$home/var/*.d/*"), glob("$home/var/*"), glob("$home/agent/*")) as $file) {
    is_file($file) && unlink($file);
}
foreach (glob("$home/var/*.d") as $folder) {
    rmdir($folder);
}
rmdir("$home/agent/src"); rmdir("$home/agent"); rmdir("$home/var"); rmdir($home);
?>
--EXPECT--
ada pays 52.74
bob pays 1.80
cy pays 59.40
server log clean
snapshot large-order /index.php?customer=ada&apple=3&pear=10 {"$total - $discount":5274} customer {"@class":"Shop\\Customer","name":"ada","password":"[redacted]","apiToken":"[redacted]"}
log cart-line /index.php?customer=ada&apple=3&pear=10 apple x 3
log cart-line /index.php?customer=ada&apple=3&pear=10 pear x 10
log cart-line /index.php?customer=bob&plum=2 plum x 2
log cart-line /index.php?customer=cy&pear=12 pear x 12
no status messages
