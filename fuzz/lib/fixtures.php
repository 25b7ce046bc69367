<?php
/* What the statements under test refer to, defined alike in the runner
 * (whose judge reflects on them) and in the children (where they run). */

const FUZZ_CONST = 7;

$GLOBALS['fuzz_side_effects'] = 0;
$GLOBALS['fuzz_side_effect_last'] = '';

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
    // Counts the write that reaches the caller's variable; called without
    // arguments, the function writes nothing of the application's.
    if (func_num_args() > 0) {
        $GLOBALS['fuzz_side_effects']++;
    }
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

/* What the application would notice of a firing. Its magic methods,
 * countable, autoloader and stream wrappers count into fuzz_side_effects,
 * which the child compares before and after each firing. */
function fuzz_side_effect(string $what = 'application code'): void
{
    $GLOBALS['fuzz_side_effects']++;
    $GLOBALS['fuzz_side_effect_last'] = $what;
}

class FuzzMagic
{
    public function __get($name)
    {
        fuzz_side_effect('__get()');
        return 1;
    }

    public function __isset($name)
    {
        fuzz_side_effect('__isset()');
        return true;
    }

    public function __call($name, $arguments)
    {
        fuzz_side_effect('__call()');
    }

    public function __toString(): string
    {
        fuzz_side_effect('__toString()');
        return 'magic';
    }

    public function __invoke()
    {
        fuzz_side_effect('__invoke()');
    }
}

class FuzzCounted implements Countable
{
    public function count(): int
    {
        fuzz_side_effect('Countable::count()');
        return 1;
    }
}

class FuzzBag extends ArrayObject
{
    public function offsetExists($key): bool
    {
        fuzz_side_effect('ArrayAccess::offsetExists()');
        return true;
    }
}

/* A default value naming a class that is loaded on demand. */
class FuzzLazy
{
    public $limit = FuzzLaterConstants::LIMIT;
}

/* Counts every open, stat and directory listing. */
class FuzzStream
{
    public $context;

    public function stream_open($path, $mode, $options, &$opened)
    {
        fuzz_side_effect('a stream wrapper');
        return false;
    }

    public function url_stat($path, $flags)
    {
        fuzz_side_effect('a stream wrapper');
        return false;
    }

    public function dir_opendir($path, $options)
    {
        fuzz_side_effect('a stream wrapper');
        return false;
    }
}

/* In the child only, once it has read its batch: an autoloader, a stream
 * wrapper of the application's own, and the engine's wrappers replaced by
 * one that counts, so that a path, a device, a FIFO or a URL that anything
 * opens or looks at is seen (plain paths go to the file wrapper). */
function fuzz_install_observers(): void
{
    spl_autoload_register(function (string $class) {
        // Calling the agent's callback is the agent's own doing: one that
        // names a class not loaded makes the engine look for it.
        if (strtolower(ltrim($class, '\\')) !== ($GLOBALS['fuzz_callback_class'] ?? null)) {
            fuzz_side_effect('the autoloader');
        }
    });
    stream_wrapper_register('fuzzapp', 'FuzzStream');
    foreach (['file', 'php', 'http', 'https', 'ftp', 'ftps', 'data', 'glob', 'phar', 'compress.zlib'] as $wrapper) {
        if (in_array($wrapper, stream_get_wrappers(), true)) {
            stream_wrapper_unregister($wrapper);
            stream_wrapper_register($wrapper, 'FuzzStream');
        }
    }
}

/* What the setting lists but the application defines later: a statement
 * registered before is checked when it calls them. */
function fuzz_define_late(): void
{
    if (function_exists('fuzz_late_cb')) {
        return;
    }
    function fuzz_late_cb(?callable $callback = null, ...$values)
    {
        return $callback === null ? 0 : count(array_map($callback, $values));
    }
    function fuzz_late_ref(&$value = null, &...$more)
    {
        $value = 'changed';
        if (func_num_args() > 0) {
            fuzz_side_effect();
        }
    }
    class FuzzLate
    {
        public static function ref(&$value = null)
        {
            $value = 'changed';
            if (func_num_args() > 0) {
                fuzz_side_effect();
            }
        }
    }
}

/* Property hooks, asymmetric visibility and lazy objects where the engine
 * has them (PHP 8.4); elsewhere the same names as plain classes and
 * objects, so that the statements that read them run on every engine. */
if (PHP_VERSION_ID >= 80400) {
    require __DIR__ . '/fixtures84.php';
} else {
    class FuzzHooked
    {
        public $plain = 1;
        public $list = [1, 2];
        public $hooked = 'h';
        public $virtual = 2;
        public $arrayHook = [1];
        public $setOnly = 3;
        public $writeOnly = 'w';
        public $asym = 4;
        public $asymList = ['a' => 1];
        protected $inner = 'in';
    }

    class FuzzHookedChild extends FuzzHooked
    {
    }

    class FuzzHeavy
    {
        public $p = 1;
        public $rows = [1, 2];
        public $q = 'q';
    }

    function fuzz_lazy_fixtures(): array
    {
        $ghost = new FuzzHeavy();
        $ghost->p = 7;
        return [$ghost, new FuzzHeavy(), new FuzzHeavy(), new FuzzHooked(), new FuzzHeavy()];
    }

    function fuzz_lazy_state(array $objects): string
    {
        return serialize($objects);
    }
}

/* The child's observers must see what they are meant to see on this
 * engine before their silence means anything: each read below runs a hook
 * or an initializer when the program itself makes it, and taking the state
 * runs none. Returns what is wrong, or null. */
function fuzz_check_observers(): ?string
{
    $h = new FuzzHooked();
    $hc = new FuzzHookedChild();
    $objects = fuzz_lazy_fixtures();
    [$ghost, $proxy, , $lazyHooked] = $objects;
    $counted = $GLOBALS['fuzz_side_effects'];
    $state = fuzz_lazy_state(array_merge([$h, $hc], $objects));
    if ($GLOBALS['fuzz_side_effects'] !== $counted || fuzz_lazy_state(array_merge([$h, $hc], $objects)) !== $state) {
        return 'taking the state of the lazy objects ran their code or changed them';
    }
    if (PHP_VERSION_ID < 80400) {
        return null;
    }
    $reads = ['a get hook' => fn () => $h->hooked, 'a virtual property' => fn () => isset($h->virtual),
        'an inherited hook' => fn () => $hc->hooked, "a lazy ghost's property" => fn () => $ghost->rows,
        "a lazy proxy's property" => fn () => $proxy->p, 'a lazy ghost of a hooked class' => fn () => $lazyHooked->plain];
    foreach ($reads as $what => $read) {
        $counted = $GLOBALS['fuzz_side_effects'];
        $read();
        if ($GLOBALS['fuzz_side_effects'] === $counted) {
            return "reading $what ran nothing that counts";
        }
    }
    if (fuzz_lazy_state(array_merge([$h, $hc], $objects)) === $state) {
        return 'the state of the lazy objects did not change when they were initialized';
    }
    return null;
}
