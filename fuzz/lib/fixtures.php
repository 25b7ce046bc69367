<?php
/* What the statements under test refer to, defined alike in the runner
 * (whose judge reflects on them) and in the children (where they run). */

const FUZZ_CONST = 7;

$GLOBALS['fuzz_side_effects'] = 0;

/* What the setting lists, so that user functions and a static method take
 * part: harmless ones, one with a callback parameter, one that writes
 * through a reference. */
class FuzzPure
{
    const LIMIT = 3;
    public static $count = 0;
    public static $p = 'static';

    public static function twice($value = 2)
    {
        return is_int($value) ? $value * 2 : $value;
    }

    public static function other()
    {
        $GLOBALS['fuzz_side_effects']++;
    }
}

function fuzz_pure($value = null)
{
    return $value;
}

function fuzz_pure_cb(?callable $callback = null)
{
    return 1;
}

function fuzz_pure_ref(&$value = null)
{
    $value = 'changed';
    $GLOBALS['fuzz_side_effects']++;
}

/* Functions of the application under names that the built-in list carries
 * but the engine no longer has: calling one is a side effect the validator
 * must not allow. */
function money_format(...$arguments)
{
    $GLOBALS['fuzz_side_effects']++;
    return 'trap';
}

function get_magic_quotes_gpc()
{
    $GLOBALS['fuzz_side_effects']++;
    return false;
}

function md5file(...$arguments)
{
    $GLOBALS['fuzz_side_effects']++;
    return 'trap';
}

function hebrevc(...$arguments)
{
    $GLOBALS['fuzz_side_effects']++;
    return 'trap';
}

class FuzzObj
{
    const LIMIT = 2;
    public $p = 1;
    public $q = 'q';
    public $list = [1, 2];
}

class FuzzStringable
{
    public function __toString(): string
    {
        return 'stringable';
    }
}

class FuzzHandlerError extends Exception
{
}
