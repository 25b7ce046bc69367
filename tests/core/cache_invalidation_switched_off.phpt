--TEST--
The opcode cache is asked to drop files only when it is on for the server API
--DESCRIPTION--
opcache_invalidate() warns at every call when its API is restricted to another
path, which shows whether the extension called it.
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable=1
opcache.enable_cli=0
opcache.restrict_api=/nonexistent
--FILE--
<?php
var_dump(moorlantern_debugger_add_snapshot('a.php', 2, ['sourceRoot' => __DIR__]));
// Switching the cache on during the request changes nothing: availability
// is decided at request start.
ini_set('opcache.enable_cli', '1');
var_dump(moorlantern_debugger_add_snapshot('a.php', 3, ['sourceRoot' => __DIR__]));
echo "done\n";
?>
--EXPECT--
bool(true)
bool(true)
done
