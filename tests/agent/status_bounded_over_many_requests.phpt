--TEST--
Agent: a server's requests add up in the status folder, which stays within its bound; a request with nothing new writes nothing; edited and removed breakpoints leave the view
--DESCRIPTION--
One server process (the built-in server, or Apache's one child process with
its threads under ZTS). A request without hits writes its states at most once
a second per process; one with hits always writes. Many requests pass the
bound of the process's file several times: its lines are folded into
folded.json, and no hit is lost or counted twice.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
require __DIR__ . '/../support/server.inc';
if ($why = TestServer::unavailable()) die("skip $why");
?>
--FILE--
<?php
require __DIR__ . '/../support/server.inc';
require __DIR__ . '/agent.inc';
use Moorlantern\Agent\StatusFolder;

$home = agent_shared_home();
$config = "$home/var/breakpoints.json";
$server = TestServer::start(['page.php' => "<?php\n\$GLOBALS['breakpoint_status'] = json_decode(\$_GET['s'] ?? '[]', true);\necho 'ok';\n"],
    ['disable_functions' => 'moorlantern_debugger_breakpoint_status', 'auto_prepend_file' => "$home/tests/agent/fixtures/status_polyfill.php", 'moorlantern_agent.config' => $config]);
$page = "$server->docroot/page.php";
$write = function (array $breakpoints) use ($config, $server): void {
    file_put_contents($config, json_encode(['sourceRoot' => $server->docroot, 'breakpoints' => $breakpoints]));
    chmod($config, 0644);
};
$write([
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'page.php', 'line' => 2, 'format' => 'p'],
    ['type' => 'snapshot', 'id' => 'gone', 'file' => 'missing.php', 'line' => 3],
]);
$request = fn(int $hits, int $line = 2) => '/page.php?s=' . urlencode(json_encode([
    status_entry('logpoint', 'price', $page, $line, 'placed', ['fired' => $hits]),
    status_entry('snapshot', 'gone', "$server->docroot/missing.php", 3, 'notCompiled'),
]));
$folder = "$home/var/breakpoints.status.d";
$view = fn() => preg_replace('/last seen [-0-9]+ [0-9:]+( \(last hit [-0-9]+ [0-9:]+\))?/', 'last seen T', agent_view('--status', $config));

// Early in a second, so that the three requests share it.
usleep((int) ((1 - fmod(microtime(true), 1)) * 1e6) + 20000);
$sizes = [];
foreach (['without hits' => 0, 'without hits again' => 0, 'with a hit' => 1] as $name => $hits) {
    $server->get($request($hits));
    $sizes[$name] = folder_files($folder)[0];
}
echo 'bytes written: first ', $sizes['without hits'] > 0 ? 'some' : 'none', ', second ',
    $sizes['without hits again'] - $sizes['without hits'], ', third ',
    $sizes['with a hit'] > $sizes['without hits again'] ? 'some' : 'none', "\n";

// Many requests, 8 at a time, then a pause past the grace of renamed files.
$server->getAll(array_fill(0, 1200, $request(1)), 8);
sleep(StatusFolder::GRACE_SECONDS + 1);
// Until the next fold, which folds whatever was renamed before the pause.
$before = folder_files($folder)[0];
for ($sent = 0; $sent < 600 && folder_files($folder)[0] >= $before; $sent += 10) {
    $server->getAll(array_fill(0, 10, $request(2)), 8);
}
[$bytes, $kinds] = folder_files($folder);
echo 'within ', $bytes <= 3 * StatusFolder::MAX_BYTES ? '' : "NOT ($bytes bytes) ", 'three times the bound, ',
    $kinds['json'] ?? 0, ' folded file, ', ($kinds['full'] ?? 0) <= 1 ? 'at most one' : $kinds['full'], " renamed file\n";
$hits = 1 + 1200 + 2 * $sent;
echo str_replace(number_format($hits) . ' hits, ' . number_format($hits) . ' fired', 'N hits, N fired', $view());

// The edited breakpoint counts afresh, the removed one leaves the view.
$write([['type' => 'logpoint', 'id' => 'price', 'file' => 'page.php', 'line' => 3, 'format' => 'p']]);
echo "edited:\n", $view();
usleep(1100000); // the server process looks at the file again
$server->get($request(5, 3));
echo $view();
echo $server->stop();
?>
--EXPECTF--
bytes written: first some, second 0, third some
within three times the bound, 1 folded file, at most one renamed file
logpoint price page.php:2: placed before line 2 in top-level code; N hits, N fired; last seen T
snapshot gone missing.php:3: not placed: no file %s/missing.php has been compiled; last seen T
edited:
logpoint price page.php:3: not reported by any request yet
logpoint price page.php:3: placed before line 3 in top-level code; 5 hits, 5 fired; last seen T
server log clean
