<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * One-shot snapshots across the fleet: each definition of a snapshot has a
 * counter in Redis, PREFIXclaims:KEY FINGERPRINT, which a firing snapshot
 * increments (INCR) while it fires; the capture is kept when the count is
 * at most the snapshot's hits. So `hits: N` is N captures across every
 * process of every server, however many fire at once. A counter past its
 * hits (a race lost) says only that more fired than were kept.
 *
 * The round trip happens inside the application's code, bounded by the
 * connect and read timeouts; with Redis away (RedisConnection) there is
 * none and the capture is skipped, as it is when the claim fails, and the
 * status log says so at the end of the request. A later request may take it.
 * Every class this needs is loaded when the request starts (RedisSource).
 */
final class RedisClaims
{
    /**
     * @var array<string, array{CaptureClaim, int, ?string}> what this request's claims gave, by snapshot key,
     *      with Redis's refusal when it refused one
     */
    private static array $seen = [];

    public static function counterKey(RedisOptions $options, string $key, string $fingerprint): string
    {
        return $options->key('claims:' . $key . ' ' . substr($fingerprint, 0, 16));
    }

    /**
     * Claims a capture of the snapshot of $definition ([key, fingerprint,
     * hits, recorded], as the compiled file keeps it). Never throws.
     *
     * @return array{CaptureClaim, int} the verdict and the count
     */
    public static function claim(array $compiledRedis, array $definition): array
    {
        [$key, $fingerprint, $hits] = $definition;
        $outcome = [CaptureClaim::Unavailable, 0];
        $refusal = null;
        try {
            $options = RedisOptions::fromCompiled($compiledRedis['options']);
            $connection = RedisConnection::shared($options);
            if ($connection->available()) {
                $replies = $connection->call([['INCR', self::counterKey($options, $key, $fingerprint)]]);
                $count = $replies === false ? null : $replies[0];
                if (is_int($count)) {
                    $outcome = $count <= $hits ? [CaptureClaim::Granted, $count] : [CaptureClaim::UsedUp, $count];
                } elseif ($count instanceof RedisError) {
                    $refusal = $options->redact($count->message);
                }
            }
        } catch (\Throwable) {
            // Not captured, and said so at the end of the request.
        }
        self::$seen[$key] = [...$outcome, $refusal];
        return $outcome;
    }

    /**
     * What the claims of this request gave, by snapshot key, with Redis's
     * refusal of one; forgotten then, for the next request (or unit of
     * work) of the process.
     *
     * @return array<string, array{CaptureClaim, int, ?string}>
     */
    public static function takeSeen(): array
    {
        $seen = self::$seen;
        self::$seen = [];
        return $seen;
    }
}
