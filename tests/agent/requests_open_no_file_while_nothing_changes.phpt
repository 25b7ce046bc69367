--TEST--
Agent: while the breakpoints file stays as it is and no breakpoint is reached, a process's requests open, lock and read none of the agent's files; each file is looked at once a second at most, the status written once a second at most
--DESCRIPTION--
Many requests in one php-cgi process (-T) with the opcache, traced with
strace. Earlier processes have compiled the breakpoints file already; this one
includes the compiled file once into its opcode cache, then registers from
the cache alone.
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
if (!is_executable('/usr/bin/strace')) die('skip strace is not installed');
$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
if (!is_executable($cgi) && !is_executable(dirname(PHP_BINARY) . '/php-cgi')) die('skip no php-cgi beside the engine');
if (!is_file(ini_get('extension_dir') . '/opcache.so')) die('skip no opcache in the extension folder');
?>
--FILE--
<?php
require __DIR__ . '/agent.inc';
require __DIR__ . '/../support/subprocess.inc';

$dir = agent_workdir();
chmod($dir, 0700);
$config = "$dir/breakpoints.json";
$appDir = agent_workdir();
$app = "$appDir/request.php";
file_put_contents($app, "<?php\necho 'ok';\n");
file_put_contents($config, json_encode(['breakpoints' => [
    ['type' => 'snapshot', 'id' => 'never', 'file' => '/srv/never.php', 'line' => 3, 'condition' => '$a > 1', 'expressions' => ['$b']],
    ['type' => 'logpoint', 'id' => 'nor', 'file' => '/srv/never.php', 'line' => 4, 'format' => 'x $0', 'expressions' => ['$c']],
]]));
chmod($config, 0600);
touch($config, time() - 10); // edited a while ago

$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
$cgi = is_executable($cgi) ? $cgi : dirname(PHP_BINARY) . '/php-cgi';
$requests = 40;
$command = fn(int $count) => array_merge([$cgi, '-n', '-q', '-d', 'extension_dir=' . ini_get('extension_dir'),
    '-d', 'extension=' . (loaded_module_path() ?? 'moorlantern_debugger'), '-d', 'zend_extension=opcache',
    '-d', 'opcache.enable=1', '-d', 'auto_prepend_file=' . AGENT_DIR . '/bootstrap.php',
    '-d', "moorlantern_agent.config=$config", '-T', (string) $count, $app]);
// A clean environment: php-cgi serves the script that CGI variables (the
// test runner's SCRIPT_FILENAME, say) name, instead of its argument.
$run = function (array $command): string {
    $process = proc_open($command, [0 => ['file', '/dev/null', 'r'], 1 => ['pipe', 'w'], 2 => ['file', '/dev/null', 'w']], $pipes,
        null, ['PATH' => '/usr/bin:/bin']);
    $output = stream_get_contents($pipes[1]);
    proc_close($process);
    return $output;
};
// Compiles the breakpoints file, which makes the claims file and the
// agent's folders beside it; a signature holds a hash of the content while
// a change is recent, so the second compile comes once that has passed.
$run($command(1));
sleep(3);
$run($command(1));
$trace = "$dir/../" . basename($dir) . '.trace';
$started = microtime(true);
$output = $run(array_merge(['/usr/bin/strace', '-f', '-y', '-qq', '-o', $trace,
    '-e', 'trace=%file,%desc'], $command($requests)));
$seconds = (int) ceil(microtime(true) - $started) + 1;
echo $output === str_repeat('ok', $requests) ? "$requests requests answered\n" : "output: $output\n";

// The system calls that name a file of the agent's, by file and call.
$calls = [];
foreach (file($trace) as $line) {
    if (preg_match('/^\d+\s+(\w+)\((.*)$/', $line, $m)
        && preg_match('~"' . preg_quote($dir, '~') . '(/[^"]*)?"|<' . preg_quote($dir, '~') . '(/[^>]*)?>~', $m[2], $path)) {
        $file = ($path[1] ?? '') !== '' ? $path[1] : ($path[2] ?? '');
        $kind = preg_replace(['~^/breakpoints\.cache\.d(/.*)?$~', '~^/breakpoints\.status\.d(/.*)?$~'], ['COMPILED', 'STATUS'], $file);
        $calls[$kind === '' ? 'FOLDER' : $kind][$m[1]] = ($calls[$kind === '' ? 'FOLDER' : $kind][$m[1]] ?? 0) + 1;
    }
}
unlink($trace);
// At most once a second: a look (stat) at each watched file, the status line.
$bounds = ['/breakpoints.json' => ['newfstatat', 'stat', 'statx'], 'FOLDER' => ['newfstatat', 'stat', 'statx'],
    '/breakpoints.claims.jsonl' => ['newfstatat', 'stat', 'statx']];
foreach ($calls as $file => $byCall) {
    foreach ($byCall as $call => $count) {
        $allowed = match (true) {
            // and the folder once more, as the path of the compiled file
            in_array($call, $bounds[$file] ?? [], true) => $file === 'FOLDER' ? $seconds + 1 : $seconds,
            // a line a second, the first of the process's file folding the folder's
            $file === 'STATUS' => 12 * $seconds,
            // its first include into the opcode cache: the path's folders, open, stat, read, close
            $file === 'COMPILED' => 4,
            default => 0,
        };
        if ($count > $allowed) {
            echo "$file: $count calls of $call in $seconds seconds, more than $allowed\n";
        }
    }
}
echo "done\n";
?>
--EXPECT--
40 requests answered
done
