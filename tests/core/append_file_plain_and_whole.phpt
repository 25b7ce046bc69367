--TEST--
moorlantern_debugger_append_file() appends with plain system calls, owner-only, under the file's lock
--DESCRIPTION--
What a flush writes while the application runs: no stream wrapper of the
application's runs (the one for plain files replaced here), nothing is
said. A new file is created 0600 whatever the umask; a file whose lock is
held elsewhere (another open of it, as another process would hold it) is
left alone and false returned; a missing folder and a path outside
open_basedir give false.
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
$dir = sys_get_temp_dir() . '/mld_append_' . getmypid();
@mkdir($dir);
$file = "$dir/results.jsonl";
register_shutdown_function(function () use ($dir, $file) {
    @unlink($file);
    @rmdir($dir);
});

final class NoisyWrapper
{
    public $context;
    public function __call($name, $arguments)
    {
        echo "the application's wrapper ran: $name\n";
        return false;
    }
}

umask(0);
$cases = [
    'a new file' => fn() => moorlantern_debugger_append_file($file, "one\n"),
    'an existing file' => fn() => moorlantern_debugger_append_file($file, "two\n"),
    'with the file wrapper replaced' => function () use ($file) {
        stream_wrapper_unregister('file');
        stream_wrapper_register('file', NoisyWrapper::class);
        try {
            return moorlantern_debugger_append_file($file, "three\n");
        } finally {
            stream_wrapper_restore('file');
        }
    },
    'while its lock is held elsewhere' => function () use ($file) {
        $holder = fopen($file, 'r');
        flock($holder, LOCK_EX);
        $started = hrtime(true);
        $appended = moorlantern_debugger_append_file($file, "never\n");
        echo "  gave up after at least 20 ms: ", (hrtime(true) - $started) >= 20e6 ? 'yes' : 'no', "\n";
        fclose($holder);
        return $appended;
    },
    'a missing folder' => fn() => moorlantern_debugger_append_file("$dir/missing/results.jsonl", "x\n"),
    'outside open_basedir' => function () use ($dir) {
        ini_set('open_basedir', $dir);
        return moorlantern_debugger_append_file('/tmp/mld_append_outside_' . getmypid(), "x\n");
    },
];
foreach ($cases as $name => $case) {
    $result = json_encode($case());
    echo "$name: $result\n";
}
clearstatcache();
printf("mode %o, content %s, last error %s\n", fileperms($file) & 0777, json_encode(file_get_contents($file)),
    json_encode(error_get_last()));
?>
--EXPECT--
a new file: true
an existing file: true
with the file wrapper replaced: true
  gave up after at least 20 ms: yes
while its lock is held elsewhere: false
a missing folder: false
outside open_basedir: false
mode 600, content "one\ntwo\nthree\n", last error null
