<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The agent's entry point: registers the breakpoints of the breakpoints file
 * at the start of every request and, at its end, appends what they captured
 * to the results file (RequestLifecycle).
 *
 * Beside the breakpoints file NAME.json it keeps NAME.claims.jsonl (each
 * capture of a snapshot, claimed when it fires: CaptureClaims),
 * NAME.state.json (snapshots already captured, rejections already reported:
 * StateFile) and
 * NAME.status.log (what the agent has to say: a bad file, a rejected
 * breakpoint, a failed write: StatusLog) and the folder NAME.status.d/ (how
 * each breakpoint fares, from every request of every process:
 * StatusFolder). Nothing the agent does may stop or
 * change the application: every failure ends up in the status log, and a
 * file it cannot write in the PHP error log too (OperatorLog).
 */
final class Agent
{
    public const SETTING = 'moorlantern_agent.config';

    /** The entry point of bootstrap.php: the breakpoints file is named by a php.ini setting. */
    public static function startFromSettings(): void
    {
        $path = get_cfg_var(self::SETTING);
        if (!is_string($path) || $path === '') {
            return;
        }
        self::start($path);
    }

    /** Starts the agent for this request; null when it could not, which the status log then says. */
    public static function start(string $path): ?RequestLifecycle
    {
        $status = StatusLog::beside($path);
        try {
            if (!extension_loaded('moorlantern_debugger')) {
                self::reportOnce($status, $path, 'extension', 'the moorlantern_debugger extension is not loaded; no breakpoints registered');
                return null;
            }
            [$config, $recorded] = ConfigSource::loadWithState($path, $looked);
            $request = new RequestLifecycle($config, RequestLifecycle::requestName(), StateFile::beside($path), $status,
                $recorded, $looked);
            $request->begin();
            return $request;
        } catch (ConfigError $e) {
            // Said once per version of the file, not in every request.
            OperatorLog::once("config\0$path\0" . $e->getMessage(), $e->getMessage());
            self::reportOnce($status, $path, 'config', $e->getMessage());
            return null;
        } catch (FileError $e) {
            OperatorLog::fileError($e, 'no breakpoints registered');
            $status->write('error', $e->getMessage());
            return null;
        } catch (\Throwable $e) {
            $status->write('error', $e->getMessage());
            return null;
        }
    }

    /** A problem at start-up goes to the status log once per version of the breakpoints file. */
    private static function reportOnce(StatusLog $status, string $configPath, string $key, string $message): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $version = stat($configPath);
            $new = StateFile::beside($configPath)->claimReport($key,
                hash('sha256', $message . ($version ? $version['mtime'] . $version['size'] : '')));
        } catch (\Throwable) {
            $new = true;
        } finally {
            restore_error_handler();
        }
        if ($new) {
            $status->write('error', $message);
        }
    }

    public static function statePath(string $configPath): string
    {
        return StateFile::beside($configPath)->path;
    }

    public static function statusPath(string $configPath): string
    {
        return StatusLog::beside($configPath)->path;
    }
}
