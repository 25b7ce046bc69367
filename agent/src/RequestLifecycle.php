<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * One request's breakpoints: registered with the extension when the request
 * starts, what they captured collected when it ends and appended to the
 * results file. A snapshot captured as often as it asked for is no longer
 * registered; a breakpoint the extension refuses is reported once.
 */
final class RequestLifecycle
{
    /** @var array<string, Breakpoint> snapshots registered in this request, by id */
    private array $snapshots = [];
    /** @var array<string, Breakpoint> every breakpoint registered in this request, by key */
    private array $registered = [];
    private readonly ResultRecords $results;
    private readonly StatusFolder $statusFolder;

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
            $warning = $this->registerOne($breakpoint);
            if ($warning !== null && !$recorded->reported($breakpoint)) {
                $rejected[$breakpoint->key()] = [$breakpoint, $warning];
            }
        }
        if ($rejected) {
            $claimed = $this->state->claimRejections($rejected);
            ConfigSource::stateChanged($this->config->path);
            foreach ($claimed as [$breakpoint, $warning]) {
                $this->status->write('rejected', "{$breakpoint->type->value} \"$breakpoint->id\" at "
                    . basename($breakpoint->file) . ":$breakpoint->line not registered: $warning");
            }
        }
    }

    /** Registers one breakpoint; returns the extension's warning when it refused it. */
    private function registerOne(Breakpoint $breakpoint): ?string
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
                    $breakpoint->line, $options + ['maxDepth' => $breakpoint->maxDepth]),
                BreakpointType::Logpoint => moorlantern_debugger_add_logpoint(basename($breakpoint->file),
                    $breakpoint->line, $breakpoint->level, $breakpoint->format,
                    $options + ['callback' => $this->messageCallback($breakpoint->id)]),
            };
        } finally {
            restore_error_handler();
        }
        if ($registered) {
            $this->registered[$breakpoint->key()] = $breakpoint;
            if ($breakpoint->type === BreakpointType::Snapshot) {
                $this->snapshots[$breakpoint->id] = $breakpoint;
            }
            return null;
        }
        return $warning ?? 'refused by the extension';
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
            $captured = [];
            foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
                $breakpoint = $this->snapshots[$snapshot['id']] ?? null;
                if ($breakpoint === null) {
                    continue;
                }
                $captured[] = $breakpoint;
                $this->results->addSnapshot($breakpoint, $snapshot);
            }
            $this->results->appendTo($this->config->sink);
            if ($captured) {
                $this->state->recordCaptures($captured);
                ConfigSource::stateChanged($this->config->path);
            }
        } catch (\Throwable $e) {
            $this->status->write('error', 'writing results failed: ' . $e->getMessage());
        }
        $this->reportStatus();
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
