<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The PHP error log (error_log()), where an operator looks when the agent
 * cannot write where it must: said once per process and cause, with the
 * path and the reason. error_log() goes to the engine's log (the error_log
 * setting, or the server's log), never to the application's error handler
 * or output.
 *
 * What a process has said is remembered across its requests by the
 * extension; without it (the agent then only says that it is missing), by
 * an APCu entry when APCu is there, else an empty file in the temporary
 * folder, named by the process (its pid and start time, so that a later
 * process with the same pid says it again) and the cause.
 */
final class OperatorLog
{
    public const PREFIX = 'moorlantern agent: ';

    /** Says $message once in this process for $cause (a path and what failed there, say). */
    public static function once(string $cause, string $message): void
    {
        set_error_handler(static fn(): bool => true);
        try {
            $marker = self::processName() . '.' . substr(hash('sha256', $cause), 0, 16);
            if (!self::claim($marker)) {
                return;
            }
            error_log(self::PREFIX . $message);
        } catch (\Throwable) {
            // Nowhere left to say it.
        } finally {
            restore_error_handler();
        }
    }

    /** The cause and message of a failed write. */
    public static function fileError(FileError $error, string $what): void
    {
        self::once("$error->path\0$error->reason", "$what: {$error->getMessage()}");
    }

    /** True the first time in this process for the marker. */
    private static function claim(string $marker): bool
    {
        if (function_exists('moorlantern_debugger_first_in_process')) {
            return moorlantern_debugger_first_in_process("moorlantern_agent:said:$marker");
        }
        if (function_exists('apcu_enabled') && apcu_enabled()) {
            return apcu_add('moorlantern_agent:said:' . $marker, 1);
        }
        $file = sys_get_temp_dir() . '/moorlantern-agent-' . (function_exists('posix_geteuid') ? posix_geteuid() : 'u')
            . '.' . $marker;
        $handle = fopen($file, 'xb');
        if ($handle === false) {
            // Said already, unless the folder cannot be written at all: then
            // once per request is better than never.
            return !file_exists($file);
        }
        fclose($handle);
        return true;
    }

    /** pid.start: the start time tells apart processes that had the same pid. */
    private static function processName(): string
    {
        $stat = is_readable('/proc/self/stat') ? (string) file_get_contents('/proc/self/stat') : '';
        $fields = explode(' ', substr($stat, (int) strrpos($stat, ')') + 2));
        return getmypid() . '.' . ($fields[19] ?? '0');
    }
}
