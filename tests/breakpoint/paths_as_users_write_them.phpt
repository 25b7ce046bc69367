--TEST--
A breakpoint's path is resolved as the engine names the file: symlinks, ".", "..", "//", a relative source root, a missing file, a stream path
--EXTENSIONS--
moorlantern_debugger
--INI--
moorlantern_debugger.max_time=1000
--FILE--
<?php
// The fixture: a deploy tree with two releases and current -> releases/r1.
$base = sys_get_temp_dir() . '/mld_paths_' . getmypid() . '_' . bin2hex(random_bytes(4));
$root = "$base/srv";
foreach (['r1', 'r2'] as $release) {
    mkdir("$root/releases/$release/src/lib", 0777, true);
    file_put_contents("$root/releases/$release/src/X.php", "<?php\n\$release = '$release';\nreturn \$release;\n");
}
symlink('releases/r1', "$root/current");
symlink('srv/releases/r1/src', "$base/linked-src"); // a symlinked folder outside the tree
$real = realpath($root);

// Records which stream-wrapper methods ran: registration must run none.
final class RecordingWrapper
{
    public static array $calls = [];
    public $context;
    public function __call($name, $arguments) { self::$calls[] = $name; return false; }
    public function url_stat($path, $flags) { self::$calls[] = 'url_stat'; return false; }
    public function stream_open($path, $mode, $options, &$opened) { self::$calls[] = 'stream_open'; return false; }
}
stream_wrapper_register('mld', RecordingWrapper::class);

$fired = [];
function register(string $case, string $file, ?string $sourceRoot): bool
{
    global $fired;
    $options = ['snapshotId' => $case, 'callback' => function ($level, $message, $context) use (&$fired, $case) {
        $fired[$case] = $context['filename'];
    }];
    if ($sourceRoot !== null) {
        $options['sourceRoot'] = $sourceRoot;
    }
    return moorlantern_debugger_add_logpoint($file, 2, 'INFO', $case, $options);
}

// [case, file name, source root, file the application includes]
chdir($base);
$cases = [
    ['symlinked source root', 'X.php', "$root/current/src", "$real/releases/r1/src/X.php"],
    ['symlink in the file name', 'current/src/X.php', $root, "$real/releases/r1/src/X.php"],
    ['symlinked folder outside the tree', 'X.php', "$base/linked-src", "$real/releases/r1/src/X.php"],
    ['"./" in the root', 'X.php', "$root/./current/./src", "$real/releases/r1/src/X.php"],
    ['"//" in the root', 'X.php', "$root//current//src/", "$real/releases/r1/src/X.php"],
    ['"./" and "//" in the name', './/src/./X.php', "$root/releases/r1", "$real/releases/r1/src/X.php"],
    ['".." in the root', 'X.php', "$root/releases/r2/../r1/src/lib/..", "$real/releases/r1/src/X.php"],
    ['".." after a symlink', '../r2/src/X.php', "$root/current", "$real/releases/r2/src/X.php"],
    ['relative source root', 'X.php', 'srv/current/src', "$real/releases/r1/src/X.php"],
    ['symlink to the other release', 'X.php', "$root/releases/r2/src", "$real/releases/r1/src/X.php"],
];
foreach ($cases as [$case, $file, $sourceRoot, $included]) {
    $fired = [];
    $registered = register($case, $file, $sourceRoot);
    include $included;
    printf("%-36s registered %s, %s\n", $case, var_export($registered, true),
        isset($fired[$case]) ? 'fired, listed as ' . str_replace($base, 'BASE', $fired[$case]) : 'did not fire');
}

// A file that does not exist yet is expanded lexically; its existing folders
// still have their symlinks resolved. Created after the registration, it is
// compiled under the same name.
$fired = [];
register('missing file, lexical', 'New.php', "$root/releases/r1/src/lib/../");
register('missing file in a symlinked folder', 'Other.php', "$root/current/src");
register('missing folder and file', 'gone/../Late.php', "$root/releases/r1/src");
foreach (['New.php', 'Other.php', 'Late.php'] as $name) {
    copy("$root/releases/r1/src/X.php", "$root/releases/r1/src/$name");
    include "$real/releases/r1/src/$name";
}
foreach (['missing file, lexical', 'missing file in a symlinked folder', 'missing folder and file'] as $case) {
    printf("%-36s %s\n", $case, isset($fired[$case]) ? 'fired' : 'did not fire');
}

// A relative root while the working directory is gone names no file.
mkdir("$base/gone");
chdir("$base/gone");
rmdir("$base/gone");
$fired = [];
printf("%-36s registered %s, ", 'relative root, no working directory', var_export(register('no cwd', 'X.php', 'srv/current/src'), true));
include "$real/releases/r1/src/X.php";
echo isset($fired['no cwd']) ? "fired\n" : "did not fire\n";
chdir($base);

// A stream path is taken as it is: no wrapper runs, the trigger's name is kept.
RecordingWrapper::$calls = [];
moorlantern_debugger_add_logpoint('mld://host/./a/../X.php', 2, 'INFO', 'url', ['snapshotId' => 'url name', 'sourceRoot' => $root]);
moorlantern_debugger_add_logpoint('X.php', 2, 'INFO', 'url', ['snapshotId' => 'url root', 'sourceRoot' => 'mld://host//src']);
moorlantern_debugger_add_logpoint('phar:///nowhere.phar/X.php', 2, 'INFO', 'url', ['snapshotId' => 'phar name']);
echo "wrapper calls during registration: ", json_encode(RecordingWrapper::$calls), "\n";
var_dump(moorlantern_debugger_logpoint('url name'), moorlantern_debugger_logpoint('url root'), moorlantern_debugger_logpoint('phar name'));
foreach (moorlantern_debugger_list_logpoints() as $message) {
    echo "listed as ", $message['filename'], "\n";
}
?>
--CLEAN--
<?php
foreach (glob(sys_get_temp_dir() . '/mld_paths_*') as $base) {
    exec('rm -rf ' . escapeshellarg($base));
}
?>
--EXPECT--
symlinked source root                registered true, fired, listed as BASE/srv/current/src/X.php
symlink in the file name             registered true, fired, listed as BASE/srv/current/src/X.php
symlinked folder outside the tree    registered true, fired, listed as BASE/linked-src/X.php
"./" in the root                     registered true, fired, listed as BASE/srv/./current/./src/X.php
"//" in the root                     registered true, fired, listed as BASE/srv//current//src//X.php
"./" and "//" in the name            registered true, fired, listed as BASE/srv/releases/r1/.//src/./X.php
".." in the root                     registered true, fired, listed as BASE/srv/releases/r2/../r1/src/lib/../X.php
".." after a symlink                 registered true, fired, listed as BASE/srv/current/../r2/src/X.php
relative source root                 registered true, fired, listed as srv/current/src/X.php
symlink to the other release         registered true, did not fire
missing file, lexical                fired
missing file in a symlinked folder   fired
missing folder and file              fired
relative root, no working directory  registered true, did not fire
wrapper calls during registration: []
bool(true)
bool(true)
bool(true)
listed as mld://host/./a/../X.php
listed as mld://host//src/X.php
listed as phar:///nowhere.phar/X.php
