<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * NAME.state.json beside the breakpoints file NAME.json: what every process
 * must know of the others' requests, so that a snapshot stops once captured
 * and a message is reported once.
 *
 *     {"reported": {KEY: FINGERPRINT, ...},
 *      "captured": {"snapshot:ID": {"fingerprint": FINGERPRINT, "count": N}, ...}}
 *
 * KEY is a breakpoint's key, or the name of a problem at start-up. Each
 * change reads and writes the file under one lock.
 */
final class StateFile
{
    public function __construct(public readonly string $path)
    {
    }

    public static function beside(string $configPath): self
    {
        return new self(Config::beside($configPath, 'state.json'));
    }

    public function read(): RecordedState
    {
        return new RecordedState($this->readArray());
    }

    public function readArray(): array
    {
        return LockedFile::readJson($this->path);
    }

    /** Notes the report of $key in the version $fingerprint; true when it was not noted already. */
    public function claimReport(string $key, string $fingerprint): bool
    {
        $new = false;
        LockedFile::updateJson($this->path, function (array $state) use ($key, $fingerprint, &$new): array {
            $new = ($state['reported'][$key] ?? null) !== $fingerprint;
            $state['reported'][$key] = $fingerprint;
            return $state;
        });
        return $new;
    }

    /**
     * Notes the report of breakpoints the extension refused.
     *
     * @param array<string, array{Breakpoint, string}> $rejected by key: the breakpoint and why
     * @return list<array{Breakpoint, string}> those no other request had reported
     */
    public function claimRejections(array $rejected): array
    {
        $new = [];
        LockedFile::updateJson($this->path, function (array $state) use ($rejected, &$new): array {
            foreach ($rejected as $key => [$breakpoint, $warning]) {
                if (($state['reported'][$key] ?? null) !== $breakpoint->fingerprint()) {
                    $state['reported'][$key] = $breakpoint->fingerprint();
                    $new[] = [$breakpoint, $warning];
                }
            }
            return $state;
        });
        return $new;
    }

    /**
     * Notes how often each snapshot was captured, as the claims counted;
     * an edited one counts anew, and a count never goes down.
     *
     * @param list<array{Breakpoint, int}> $counts
     */
    public function recordCaptures(array $counts): void
    {
        LockedFile::updateJson($this->path, function (array $state) use ($counts): array {
            foreach ($counts as [$breakpoint, $count]) {
                $key = $breakpoint->key();
                $entry = $state['captured'][$key] ?? null;
                $kept = ($entry['fingerprint'] ?? null) === $breakpoint->fingerprint() ? $entry['count'] : 0;
                $state['captured'][$key] = ['fingerprint' => $breakpoint->fingerprint(), 'count' => max($kept, $count)];
            }
            return $state;
        });
    }
}
