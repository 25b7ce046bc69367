<?php
enum Unit: string
{
    const string DEFAULT = 'm';
    case Metre = 'm';
    case Foot = 'ft';
}

class Measure
{
    public const int PRECISION = 2;
    final public const string SEPARATOR = ' ';

    public function __construct(public float $amount = 0.0, public Unit $unit = Unit::Metre) {}

    #[\Deprecated('use format()', since: '2.0')]
    public function text(): string
    {
        return $this->format();
    }

    public function format(): string
    {
        $name = 'SEPARATOR';
        return round($this->amount, static::{'PRECISION'}) . self::{$name} . $this->unit->value;
    }
}

#[\Deprecated]
function old_measure(): Measure
{
    return new Measure(1.0);
}

echo new Measure(3.14159)->format(), "\n";
echo new Measure(2.0, Unit::Foot)->unit->name, "\n";
$constant = 'DEFAULT';
echo Unit::{$constant}, ' ', Measure::{'PRECISION'}, "\n";
set_error_handler(function (int $level, string $message) {
    echo "deprecated: $message\n";
    return true;
});
echo old_measure()->text(), "\n";
restore_error_handler();

class Heavy
{
    public int $loads = 0;
    public function __construct(public array $rows = [])
    {
        echo "constructed\n";
    }
}

$reflection = new ReflectionClass(Heavy::class);
$ghost = $reflection->newLazyGhost(function (Heavy $object) {
    echo "ghost initialized\n";
    $object->__construct([1, 2, 3]);
});
$proxy = $reflection->newLazyProxy(function (Heavy $object) {
    echo "proxy initialized\n";
    return new Heavy([4, 5]);
});
echo $reflection->isUninitializedLazyObject($ghost) ? "ghost lazy\n" : "ghost ready\n";
echo count($ghost->rows), ' ', count($proxy->rows), "\n";
echo $reflection->isUninitializedLazyObject($ghost) ? "ghost lazy\n" : "ghost ready\n";

function finish(bool $early): void
{
    if ($early) {
        exit();
    }
    echo "not early\n";
}
finish(false);
$stop = 'exit';
register_shutdown_function(function () {
    echo "shutdown\n";
});
echo "before exit\n";
exit(0);
