<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * Asks the extension whether a condition or watch expression would be
 * accepted (moorlantern_debugger_valid_statement()), with the reason it
 * gives in its warning ("Unable to compile condition."). The console's PHP
 * should have the server's moorlantern_debugger.function_whitelist: the
 * launcher passes settings on with --php-ini.
 */
final class StatementCheck
{
    public static function available(): bool
    {
        return function_exists('moorlantern_debugger_valid_statement');
    }

    /** Null when accepted, else why not. */
    public static function refusal(string $statement): ?string
    {
        if (trim($statement) === '') {
            return 'empty';
        }
        if (str_contains($statement, "\0")) {
            return 'holds a NUL byte: the extension would read only what comes before it';
        }
        if (!self::available()) {
            return 'cannot be checked: the console\'s PHP does not have the moorlantern_debugger extension';
        }
        $reason = null;
        set_error_handler(static function (int $level, string $message) use (&$reason): bool {
            $reason ??= preg_replace('/^moorlantern_debugger_valid_statement\(\): /', '', $message);
            return true;
        });
        try {
            $valid = moorlantern_debugger_valid_statement($statement);
        } finally {
            restore_error_handler();
        }
        return $valid ? null : ($reason ?? 'refused by the extension');
    }
}
