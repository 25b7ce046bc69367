<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/** A command's error reply from Redis ("OOM command not allowed ...", "WRONGTYPE ..."). */
final class RedisError
{
    public function __construct(public readonly string $message)
    {
    }
}
