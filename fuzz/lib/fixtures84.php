<?php
/* PHP 8.4's properties whose reads could run the application's code, for
 * fixtures.php to include on 8.4 only (this syntax does not compile on
 * 8.2). Every hook and initializer counts what runs into
 * fuzz_side_effects, so that a firing that runs one is a finding. */

class FuzzHooked
{
    public int $plain = 1;
    public array $list = [1, 2];
    public string $hooked = 'h' {
        get {
            fuzz_side_effect('a get hook');
            return $this->hooked . '!';
        }
        set (string $value) {
            fuzz_side_effect('a set hook');
            $this->hooked = $value;
        }
    }
    public int $virtual {
        get {
            fuzz_side_effect('the get hook of a virtual property');
            return 2;
        }
    }
    public array $arrayHook = [1] {
        get {
            fuzz_side_effect('a get hook');
            return $this->arrayHook;
        }
    }
    public int $setOnly = 3 {
        set {
            fuzz_side_effect('a set hook');
            $this->setOnly = $value;
        }
    }
    public string $writeOnly {
        set {
            fuzz_side_effect('the set hook of a virtual property');
        }
    }
    public private(set) int $asym = 4;
    public protected(set) array $asymList = ['a' => 1];
    protected private(set) string $inner = 'in';
}

/* A hook that overrides an inherited one and calls it. */
class FuzzHookedChild extends FuzzHooked
{
    public string $hooked = 'h' {
        get {
            fuzz_side_effect('an inherited get hook');
            return parent::$hooked::get() . 'c';
        }
    }
}

/* A plain class for lazy objects. */
class FuzzHeavy
{
    public int $p = 1;
    public array $rows = [1, 2];
    public $q = 'q';
}

/* The lazy objects of a firing's scope: a ghost with one property set
 * without initializing it, a proxy, a proxy already initialized (whose
 * instance is read as the engine reads it), a ghost of the hooked class,
 * and a second ghost to compare with. Made anew for each firing, so that
 * one that initialized an object leaves the next one lazy objects. */
function fuzz_lazy_fixtures(): array
{
    $heavy = new ReflectionClass(FuzzHeavy::class);
    $ghost = $heavy->newLazyGhost(function (FuzzHeavy $object) {
        fuzz_side_effect("a lazy ghost's initializer");
        $object->rows = [3];
    });
    $heavy->getProperty('p')->setRawValueWithoutLazyInitialization($ghost, 7);
    $proxy = $heavy->newLazyProxy(function () {
        fuzz_side_effect("a lazy proxy's factory");
        return new FuzzHeavy();
    });
    $ready = $heavy->newLazyProxy(fn () => new FuzzHeavy());
    $heavy->initializeLazyObject($ready);
    $hooked = new ReflectionClass(FuzzHooked::class);
    $hookedGhost = $hooked->newLazyGhost(function () {
        fuzz_side_effect("a lazy ghost's initializer");
    });
    $other = $heavy->newLazyGhost(function () {
        fuzz_side_effect("a lazy ghost's initializer");
    });
    return [$ghost, $proxy, $ready, $hookedGhost, $other];
}

/* What a firing must leave as it was: which objects are still lazy and
 * the backing values of the hooked properties, read without running a
 * hook or an initializer. */
function fuzz_lazy_state(array $objects): string
{
    $state = [];
    foreach ($objects as $object) {
        $class = new ReflectionClass($object);
        $lazy = $class->isUninitializedLazyObject($object);
        $values = [];
        foreach ($class->getProperties() as $property) {
            if ($property->isStatic() || $property->isVirtual()) {
                continue;
            }
            if ($lazy && $property->isLazy($object)) {
                $values[$property->getName()] = 'lazy';
            } elseif ($property->isInitialized($object)) {
                $values[$property->getName()] = $property->getRawValue($object);
            }
        }
        $state[] = [$lazy, $values];
    }
    return serialize($state);
}
