--TEST--
Console: the source view reads files under the source root only (.., absolute paths, NUL bytes, symlinks out of the root)
--FILE--
<?php
require __DIR__ . '/console.inc';
$c = console_fixture();
// Beside the root: a secret file and a folder of them, reached by symlinks from inside.
file_put_contents("$c->dir/secret.txt", "not for the console\n");
mkdir("$c->dir/outside");
file_put_contents("$c->dir/outside/also.php", "<?php // outside\n");
symlink("$c->dir/secret.txt", "$c->root/src/link-out.txt");
symlink("$c->dir/outside", "$c->root/linked-folder");
symlink("$c->root/src/Shop.php", "$c->root/shop-link.php");
symlink('/etc', "$c->root/etc");
mkdir("$c->root/.git");
file_put_contents("$c->root/.git/config", "[core]\n");

foreach ([
    'src/Shop.php', 'shop-link.php', 'src/./Shop.php', 'src//Shop.php',
    '../secret.txt', 'src/../../secret.txt', 'src/../index.php', '..', "src\\..\\..\\secret.txt",
    'ABSOLUTE/secret.txt', '/etc/passwd', '\\etc\\passwd',
    "src/Shop.php\0.txt", "\0",
    'src/link-out.txt', 'linked-folder/also.php', 'etc/passwd',
    'src', 'missing.php', '',
] as $path) {
    $r = $c->get('/api/file', ['path' => str_replace('ABSOLUTE', $c->dir, $path)]);
    $data = json_decode($r->body, true);
    printf("%-28s %d %s\n", json_encode($path, JSON_UNESCAPED_SLASHES), $r->status,
        $r->status === 200 ? strlen($data['text']) . ' bytes' : substr($data['error'], strlen(str_replace('ABSOLUTE', $c->dir, $path)) + 2));
}
echo "listed: ", implode(' ', json_decode($c->get('/api/files')->body, true)['files']), "\n";
?>
--EXPECT--
"src/Shop.php"               200 1023 bytes
"shop-link.php"              200 1023 bytes
"src/./Shop.php"             200 1023 bytes
"src//Shop.php"              200 1023 bytes
"../secret.txt"              403 the path must not have ".." parts
"src/../../secret.txt"       403 the path must not have ".." parts
"src/../index.php"           403 the path must not have ".." parts
".."                         403 the path must not have ".." parts
"src\\..\\..\\secret.txt"    403 the path must not have ".." parts
"ABSOLUTE/secret.txt"        403 the path must be relative to the source root
"/etc/passwd"                403 the path must be relative to the source root
"\\etc\\passwd"              403 the path must be relative to the source root
"src/Shop.php\u0000.txt"     403 the path is empty or holds a NUL byte
"\u0000"                     403 the path is empty or holds a NUL byte
"src/link-out.txt"           403 the path leads out of the source root
"linked-folder/also.php"     403 the path leads out of the source root
"etc/passwd"                 403 the path leads out of the source root
"src"                        404 not a file
"missing.php"                404 no such file
""                           403 the path is empty or holds a NUL byte
listed: index.php shop-link.php src/Shop.php
