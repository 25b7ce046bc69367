<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/** A path of the source view that names no file under the source root, and why. */
final class PathRefused extends \RuntimeException
{
}
