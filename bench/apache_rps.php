<?php
// Requests per second of a small application under Apache with the
// thread-safe engine, with the extension loaded (five inactive breakpoint
// calls per request, as cached code keeps them) and not loaded.
require __DIR__ . '/../tests/support/server.inc';
$app = "<?php\n\$total = 0;\nfor (\$i = 0; \$i < 50; \$i++) {\n    \$total += \$i;\n}\n"
    . str_repeat("if (function_exists('moorlantern_debugger_logpoint')) { moorlantern_debugger_logpoint('gone'); }\n", 5)
    . "echo \$total;\n";
$rates = ['loaded' => [], 'not_loaded' => []];
for ($run = 0; $run < 3; $run++) {
    foreach (['loaded' => [], 'not_loaded' => ['extension' => null]] as $config => $ini) {
        $server = TestServer::start(['app.php' => $app], ['opcache.enable' => 1] + $ini, 'apache');
        $url = $server->url('/app.php');
        $server->getAll(array_fill(0, 200, '/app.php'), 16); // warm up
        $output = (string) shell_exec('wrk -t2 -c32 -d5s ' . escapeshellarg($url) . ' 2>&1');
        $server->stop();
        if (!preg_match('/Requests\/sec:\s+([\d.]+)/', $output, $m)) {
            fwrite(STDERR, $output);
            exit(1);
        }
        $rates[$config][] = (float) $m[1];
    }
}
sort($rates['loaded']);
sort($rates['not_loaded']);
$ratios = array_map(fn($a, $b) => $a / $b, $rates['loaded'], $rates['not_loaded']);
echo 'loaded ', $rates['loaded'][1], ' not_loaded ', $rates['not_loaded'][1], ' spread ', round(max($ratios) - min($ratios), 3), "\n";
