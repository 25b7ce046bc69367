--TEST--
Agent: the status the extension gives of placed, unplaceable and never compiled breakpoints, over three processes, as moorlantern-view --status shows it
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
if (!function_exists('moorlantern_debugger_breakpoint_status')) die('skip the extension has no breakpoint status');
?>
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';

$dir = agent_workdir();
$shop = __DIR__ . '/fixtures/shop';
$config = "$dir/breakpoints.json";
file_put_contents($config, json_encode(['sourceRoot' => $shop, 'breakpoints' => [
    ['type' => 'logpoint', 'id' => 'price', 'file' => 'src/Article.php', 'line' => 7, 'format' => 'n=$0',
     'expressions' => ['$n'], 'condition' => '$n > 2'],
    ['type' => 'snapshot', 'id' => 'settings', 'file' => 'src/Settings.php', 'line' => 2],
    // Spelled as another deploy's path would be: the shop's file has its name.
    ['type' => 'snapshot', 'id' => 'deployed', 'file' => "$dir/deployed/src/Article.php", 'line' => 7],
]]));
foreach ([1, 2, 3] as $n) {
    putenv("N=$n");
    echo run_php('<?php require ' . var_export("$shop/index.php", true) . ';', ['auto_prepend_file' => AGENT_DIR . '/bootstrap.php',
        'moorlantern_agent.config' => $config, 'moorlantern_debugger.max_time' => 100000]);
}
echo preg_replace('/last seen [-0-9]+ [0-9:]+( \(last hit [-0-9]+ [0-9:]+\))?/', 'last seen T', agent_view('--status', $config));
?>
--EXPECTF--
price 10
price 20
price 30
logpoint price src/Article.php:7: placed before line 7 in Article::view; 3 hits, 1 fired, 2 condition false; last seen T
snapshot settings src/Settings.php:2: not placed: line 2 holds no statement; last seen T
snapshot deployed %s/deployed/src/Article.php:7: not placed: no file %s/deployed/src/Article.php has been compiled; a compiled file with that name is %s/fixtures/shop/src/Article.php; last seen T
