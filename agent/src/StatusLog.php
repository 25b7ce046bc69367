<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * NAME.status.log beside the breakpoints file NAME.json: what the agent has
 * to say (a bad file, a rejected breakpoint, a failed write), one line per
 * event, "TIME KIND: MESSAGE".
 */
final class StatusLog
{
    public function __construct(public readonly string $path)
    {
    }

    public static function beside(string $configPath): self
    {
        return new self(Config::beside($configPath, 'status.log'));
    }

    /** Never fails: when the log cannot be written either, the application still goes on. */
    public function write(string $kind, string $message): void
    {
        try {
            LockedFile::append($this->path, date('c') . " $kind: $message\n");
        } catch (FileError $e) {
            OperatorLog::fileError($e, 'the status log cannot be written');
        } catch (\Throwable) {
            // Nowhere left to say it.
        }
    }
}
