--TEST--
moorlantern_debugger_first_in_process() is true the first time a process asks with a key, false after, also in its later requests
--EXTENSIONS--
moorlantern_debugger
--SKIPIF--
<?php
$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
if (!is_executable($cgi) && !is_executable(dirname(PHP_BINARY) . '/php-cgi')) die('skip no php-cgi beside the engine');
?>
--FILE--
<?php
var_dump(moorlantern_debugger_first_in_process('a'), moorlantern_debugger_first_in_process('a'),
    moorlantern_debugger_first_in_process('b'), moorlantern_debugger_first_in_process(''),
    moorlantern_debugger_first_in_process(''));
// Three requests of one php-cgi process.
$cgi = preg_replace('~/php([0-9.]*)$~', '/php-cgi$1', PHP_BINARY);
if (!is_executable($cgi)) {
    $cgi = dirname(PHP_BINARY) . '/php-cgi';
}
$script = sys_get_temp_dir() . '/mld_first_in_process_' . getmypid() . '.php';
file_put_contents($script, "<?php echo moorlantern_debugger_first_in_process('said') ? 'first' : 'again', ' ';\n");
$command = [$cgi, '-n', '-q', '-d', 'extension_dir=' . ini_get('extension_dir'), '-d', 'extension=moorlantern_debugger',
    '-T', '3', $script];
$process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes, null, ['PATH' => getenv('PATH')]);
echo stream_get_contents($pipes[1]), "\n";
proc_close($process);
unlink($script);
?>
--EXPECT--
bool(true)
bool(false)
bool(true)
bool(true)
bool(false)
first again again
