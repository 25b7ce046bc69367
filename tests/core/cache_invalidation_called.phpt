--TEST--
With the cache on, every registration whose id the file's code lacks calls opcache_invalidate once
--DESCRIPTION--
opcache_invalidate() warns at every call when its API is restricted to another
path, which shows whether the extension called it.
--EXTENSIONS--
opcache
moorlantern_debugger
--INI--
opcache.enable_cli=1
opcache.restrict_api=/nonexistent
--FILE--
<?php
echo "registration\n";
var_dump(moorlantern_debugger_add_snapshot('a.php', 2, ['sourceRoot' => __DIR__]));
echo "refused registration\n";
var_dump(@moorlantern_debugger_add_snapshot('a.php', 2, ['sourceRoot' => __DIR__, 'expressions' => ['$a++']]));
echo "registration with an id\n";
var_dump(moorlantern_debugger_add_snapshot('a.php', 2, ['sourceRoot' => __DIR__, 'snapshotId' => 'same']));
?>
--EXPECTF--
registration

Warning: Zend OPcache API is restricted by "restrict_api" configuration directive in %s on line %d
bool(true)
refused registration
bool(false)
registration with an id

Warning: Zend OPcache API is restricted by "restrict_api" configuration directive in %s on line %d
bool(true)
