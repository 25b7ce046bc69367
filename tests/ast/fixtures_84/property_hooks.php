<?php
interface Named
{
    public string $name { get; }
}

abstract class Shape implements Named
{
    abstract public float $area { get; }
    public string $name {
        get => static::class;
    }
}

final class Rectangle extends Shape
{
    public function __construct(
        public float $width = 1.0 {
            set (float $value) {
                if ($value < 0) {
                    throw new ValueError('negative width');
                }
                $this->width = $value;
            }
        },
        public float $height = 1.0 {
            set => abs($value);
        },
    ) {
        echo "made {$this->width}x{$this->height}\n";
    }

    public float $area {
        get {
            $product = $this->width * $this->height;
            return round($product, 2);
        }
    }

    public string $label = 'box' {
        get => strtoupper($this->label);
        set (string $value) {
            $this->label = trim($value);
        }
    }

    public private(set) int $resized = 0;
    protected private(set) array $history = [];

    public function resize(float $factor): void
    {
        $this->width *= $factor;
        $this->resized++;
        $this->history[] = $factor;
    }

    public function history(): array { return $this->history; }
}

$box = new Rectangle(2.0, -3.0);
echo $box->name, ' ', $box->area, "\n";
$box->label = '  lid  ';
echo $box->label, "\n";
$box->resize(1.5);
echo $box->area, ' ', $box->resized, ' ', implode(',', $box->history()), "\n";
try {
    $box->width = -1;
} catch (ValueError $e) {
    echo 'refused: ', $e->getMessage(), "\n";
}
try {
    $box->resized = 5;
} catch (Error $e) {
    echo get_class($e), "\n";
}
$anonymous = new class {
    public int $doubled {
        get {
            return 21 * 2;
        }
    }
};
echo $anonymous->doubled, "\n";
