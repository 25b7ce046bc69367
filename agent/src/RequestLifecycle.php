<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * One request's breakpoints: registered with the extension when the request
 * starts, what they captured collected when it ends and appended to the
 * results file. A snapshot claims its capture when it fires (CaptureClaims),
 * so that all processes together capture it at most as often as it asked
 * for; one whose captures are used up is no longer registered; a breakpoint
 * the extension refuses is reported once.
 */
final class RequestLifecycle
{
    /** @var array<string, Breakpoint> every breakpoint registered in this request, by key */
    private array $registered = [];
    private readonly ResultRecords $results;
    private readonly StatusFolder $statusFolder;
    private readonly CaptureClaims $claims;

    public function __construct(
        private readonly Config $config,
        string $request,
        private readonly StateFile $state,
        private readonly StatusLog $status,
        private readonly ?RecordedState $recorded = null,
        private readonly ?bool $firstInSecond = null,
    ) {
        $this->results = new ResultRecords($request, $config->limits);
        $this->statusFolder = StatusFolder::beside($config->path);
        $this->claims = CaptureClaims::beside($config->path);
    }

    /** How the results name the request: its URI, or the script on the command line. */
    public static function requestName(): string
    {
        if (PHP_SAPI === 'cli') {
            return (string) ($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['argv'][0] ?? 'cli');
        }
        return (string) ($_SERVER['REQUEST_URI'] ?? $_SERVER['SCRIPT_NAME'] ?? PHP_SAPI);
    }

    /** Registers the breakpoints and arranges for finish() to run at the very end of the request. */
    public function begin(): void
    {
        $this->register();
        // Runs after the application's own shutdown functions, which may
        // still reach breakpoints.
        register_shutdown_function(function (): void {
            register_shutdown_function([$this, 'finish']);
        });
    }

    private function register(): void
    {
        $recorded = $this->recorded ?? $this->state->read();
        $rejected = [];
        foreach ($this->config->breakpoints as $breakpoint) {
            if ($breakpoint->type === BreakpointType::Snapshot && $recorded->capturedEnough($breakpoint)) {
                continue; // one-shot: captured as often as it asked for
            }
            $warning = $this->registerOne($breakpoint, $recorded->capturedCount($breakpoint));
            if ($warning !== null && !$recorded->reported($breakpoint)) {
                $rejected[$breakpoint->key()] = [$breakpoint, $warning];
            }
        }
        if ($rejected) {
            $claimed = $this->state->claimRejections($rejected);
            ConfigSource::stateChanged($this->config->path);
            foreach ($claimed as [$breakpoint, $warning]) {
                $this->status->write('rejected', "{$breakpoint->type->value} \"$breakpoint->id\" at "
                    . basename($breakpoint->file) . ":$breakpoint->line not registered: " . self::refused($breakpoint)
                    . $warning);
            }
        }
        foreach ($this->config->invalid as $problem) {
            $key = 'entry:' . substr(hash('sha256', $problem), 0, 16);
            $version = hash('sha256', $problem . $this->config->path);
            if (!$recorded->reportedAs($key, $version) && $this->state->claimReport($key, $version)) {
                $this->status->write('error', basename($this->config->path) . ": $problem");
            }
        }
    }

    /**
     * What of the breakpoint the extension refused, found by validating its
     * statements one by one (only when a refusal is reported, once):
     * 'the condition "..." : ', 'expression #2 "...": ', or nothing when
     * each statement alone is accepted (an option, say).
     */
    private static function refused(Breakpoint $breakpoint): string
    {
        if (!function_exists('moorlantern_debugger_valid_statement')) {
            return '';
        }
        set_error_handler(static fn(): bool => true);
        try {
            if ($breakpoint->condition !== null && !moorlantern_debugger_valid_statement($breakpoint->condition)) {
                return "the condition \"$breakpoint->condition\": ";
            }
            foreach ($breakpoint->expressions as $i => $expression) {
                if (!moorlantern_debugger_valid_statement($expression)) {
                    return 'expression #' . ($i + 1) . " \"$expression\": ";
                }
            }
        } finally {
            restore_error_handler();
        }
        return '';
    }

    /**
     * Registers one breakpoint; returns the extension's warning when it
     * refused it. $recorded: the snapshot's captures as the state file
     * counts them.
     */
    private function registerOne(Breakpoint $breakpoint, int $recorded): ?string
    {
        $options = [
            'snapshotId' => $breakpoint->id,
            'sourceRoot' => dirname($breakpoint->file),
            'condition' => $breakpoint->condition,
            'expressions' => $breakpoint->expressions,
        ];
        $warning = null;
        set_error_handler(static function (int $level, string $message) use (&$warning): bool {
            $warning ??= preg_replace('/^moorlantern_debugger_add_\w+\(\): /', '', $message);
            return true;
        });
        try {
            $registered = match ($breakpoint->type) {
                BreakpointType::Snapshot => moorlantern_debugger_add_snapshot(basename($breakpoint->file),
                    $breakpoint->line, $options + ['maxDepth' => $breakpoint->maxDepth,
                        'callback' => $this->snapshotCallback($breakpoint, $recorded)]),
                BreakpointType::Logpoint => moorlantern_debugger_add_logpoint(basename($breakpoint->file),
                    $breakpoint->line, $breakpoint->level, $this->redactedFormat($breakpoint),
                    $options + ['callback' => $this->messageCallback($breakpoint->id)]),
            };
        } finally {
            restore_error_handler();
        }
        if ($registered) {
            $this->registered[$breakpoint->key()] = $breakpoint;
            return null;
        }
        return $warning ?? 'refused by the extension';
    }

    /**
     * Claims the capture when the snapshot fires, and keeps it only when
     * claimed; it is written with the rest at the end. Runs inside the
     * application's request: it throws nothing, and the classes it needs are
     * loaded before the application can add autoloaders of its own.
     */
    private function snapshotCallback(Breakpoint $breakpoint, int $recorded): \Closure
    {
        class_exists(CaptureClaim::class);
        $results = $this->results;
        $claims = $this->claims;
        return static function (array $snapshot) use ($breakpoint, $recorded, $results, $claims): void {
            $time = microtime(true);
            try {
                if ($claims->claim($breakpoint, $recorded)[0] === CaptureClaim::Granted) {
                    $results->keepSnapshot($breakpoint, $snapshot, $time);
                }
            } catch (\Throwable) {
                // The capture is lost; the application goes on.
            }
        };
    }

    /**
     * The logpoint's template with each placeholder of an expression named
     * like a secret ("$0" of "$user->password") written as "[redacted]":
     * the value never gets into the message. Placeholders as the extension
     * reads them: "$" and a decimal key without leading zeros, not after
     * another "$".
     */
    private function redactedFormat(Breakpoint $breakpoint): string
    {
        $secret = [];
        foreach ($breakpoint->expressions as $i => $expression) {
            if ($this->config->limits->isSecret($expression)) {
                $secret[$i] = true;
            }
        }
        if ($secret === []) {
            return $breakpoint->format;
        }
        return (string) preg_replace_callback('/(?<!\$)\$(0|[1-9][0-9]*)/',
            static fn(array $m): string => isset($secret[(int) $m[1]]) && $m[1] === (string) (int) $m[1]
                ? SecretValues::REDACTED : $m[0], $breakpoint->format);
    }

    private function messageCallback(string $id): \Closure
    {
        $results = $this->results;
        return static function (string $level, string $message, array $context) use ($id, $results): void {
            $results->addMessage($id, $level, $message, $context);
        };
    }

    /**
     * At request end: the results go to the sink, captured snapshots to the
     * state file, how the breakpoints fared to the status folder.
     */
    public function finish(): void
    {
        try {
            $this->results->appendTo($this->config->sink);
        } catch (FileError $e) {
            OperatorLog::fileError($e, 'results of breakpoints lost');
            $this->status->write('error', 'writing results failed: ' . $e->getMessage());
        } catch (\Throwable $e) {
            $this->status->write('error', 'writing results failed: ' . $e->getMessage());
        }
        $this->recordClaims();
        $this->reportStatus();
    }

    /**
     * What the claims taught this request goes to the state file, so that
     * later requests no longer register a snapshot whose captures are used
     * up; a capture skipped for want of a claim is said in the status log.
     */
    private function recordClaims(): void
    {
        $counts = [];
        foreach ($this->claims->seen() as [$breakpoint, $verdict, $count]) {
            if ($verdict === CaptureClaim::Granted || $verdict === CaptureClaim::UsedUp) {
                $counts[] = [$breakpoint, $count];
                continue;
            }
            $why = $verdict === CaptureClaim::Busy
                ? 'another request held the lock of ' . $this->claims->path . ' too long'
                : 'cannot write ' . $this->claims->path;
            $this->status->write('skipped', "snapshot \"$breakpoint->id\" at " . basename($breakpoint->file)
                . ":$breakpoint->line not captured: $why");
        }
        if ($counts) {
            try {
                $this->state->recordCaptures($counts);
                ConfigSource::stateChanged($this->config->path);
            } catch (\Throwable $e) {
                $this->status->write('error', 'writing the state file failed: ' . $e->getMessage());
            }
        }
    }

    /**
     * One line of this request's breakpoint status, in one write to this
     * process's file: always when a breakpoint was hit; otherwise at most
     * once a second per process, which is how fresh the states and the
     * "last seen" of a process's breakpoints are. Warnings of the file
     * functions go to a handler of the agent's, never the application's.
     */
    private function reportStatus(): void
    {
        if (!$this->registered || !function_exists('moorlantern_debugger_breakpoint_status')) {
            return;
        }
        set_error_handler(static fn(): bool => true);
        try {
            $entries = StatusReport::entries(moorlantern_debugger_breakpoint_status(), $this->registered);
            $now = microtime(true);
            // The breakpoints file is looked at the first time in a second:
            // no file needs a look of its own to tell the second began.
            $quiet = $this->firstInSecond === null ? $this->statusFolder->wroteInSecondOf($now) : !$this->firstInSecond;
            if ($entries === null || !StatusReport::hasHits($entries) && $quiet) {
                return;
            }
            if (StatusReport::anyNotCompiled($entries)) {
                $entries = StatusReport::addHints($entries, get_included_files());
            }
            $this->statusFolder->append(StatusReport::line($now, StatusFolder::processName(), $entries), $this->config->breakpoints);
        } catch (\Throwable $e) {
            $this->reportStatusFailure('writing the breakpoint status failed: ' . $e->getMessage());
        } finally {
            restore_error_handler();
        }
    }

    /** Said once, not in every request, while the folder stays as it is. */
    private function reportStatusFailure(string $message): void
    {
        OperatorLog::once("status\0" . $this->statusFolder->path . "\0$message", $message);
        try {
            $new = $this->state->claimReport('status', hash('sha256', $message));
        } catch (\Throwable) {
            $new = true;
        }
        if ($new) {
            $this->status->write('error', $message);
        }
    }
}
