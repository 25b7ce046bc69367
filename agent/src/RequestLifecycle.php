<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The end of a request that has something to write (Agent::finish()): what
 * its breakpoints collected goes to the results file, what its claims
 * taught to the state file, how its breakpoints fared to the status folder.
 * Here, and only here, the breakpoints file's objects (Config, Breakpoint)
 * are built, from the compiled file's copy of it. Also what the agent says
 * once: a breakpoint the extension refused, an entry left out, a problem at
 * start-up.
 */
final class RequestLifecycle
{
    private readonly StateFile $state;
    private readonly StatusLog $status;
    private ?Config $config = null;
    /** @var array<string, Breakpoint>|null */
    private ?array $byKey = null;

    public function __construct(private readonly Agent $request)
    {
        $this->state = StateFile::beside($request->path);
        $this->status = StatusLog::beside($request->path);
    }

    /** The breakpoints file's objects, built the first time something needs them. */
    private function config(): Config
    {
        return $this->config ??= $this->request->config();
    }

    /** @return array<string, Breakpoint> */
    private function byKey(): array
    {
        if ($this->byKey === null) {
            $this->byKey = [];
            foreach ($this->config()->breakpoints as $breakpoint) {
                $this->byKey[$breakpoint->key()] = $breakpoint;
            }
        }
        return $this->byKey;
    }

    /** How the results name the request: its URI, or the script on the command line. */
    public static function requestName(): string
    {
        if (PHP_SAPI === 'cli') {
            return (string) ($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['argv'][0] ?? 'cli');
        }
        return (string) ($_SERVER['REQUEST_URI'] ?? $_SERVER['SCRIPT_NAME'] ?? PHP_SAPI);
    }

    public function finish(): void
    {
        if (isset($this->request->compiled['redis'])) {
            Agent::coldPath();
            (new RedisRequestEnd($this->request))->finish();
            return;
        }
        $this->writeCollected();
        $this->reportStatus();
    }

    /** What the request (or a worker's units of work) collected so far: results and claims. */
    public function writeCollected(): void
    {
        if (isset($this->request->compiled['redis'])) {
            Agent::coldPath();
            (new RedisRequestEnd($this->request))->writeCollected();
            return;
        }
        if ($this->request->collected) {
            $this->writeResults();
        }
        $this->recordClaims();
    }

    private function writeResults(): void
    {
        try {
            LockedFile::append($this->config()->sink, ResultRecords::ofRequest($this->request, $this->config()));
        } catch (FileError $e) {
            OperatorLog::fileError($e, 'results of breakpoints lost');
            $this->status->write('error', 'writing results failed: ' . $e->getMessage());
        } catch (\Throwable $e) {
            $this->status->write('error', 'writing results failed: ' . $e->getMessage());
        }
    }

    /**
     * What the claims taught this request goes to the state file, as
     * earlier versions of the agent kept it; a capture skipped for want of
     * a claim is said in the status log.
     */
    private function recordClaims(): void
    {
        $claims = $this->request->claims();
        if ($claims === null) {
            return;
        }
        // This process sees its own claims at once, the others at their
        // next look.
        moorlantern_debugger_file_signature($claims->path, $looked, true);
        $counts = [];
        foreach ($claims->seen() as $key => [$verdict, $count]) {
            $breakpoint = $this->byKey()[$key] ?? null;
            if ($breakpoint === null) {
                continue;
            }
            if ($verdict === CaptureClaim::Granted || $verdict === CaptureClaim::UsedUp) {
                $counts[] = [$breakpoint, $count];
                continue;
            }
            $why = $verdict === CaptureClaim::Busy
                ? 'another request held the lock of ' . $claims->path . ' too long'
                : 'cannot write ' . $claims->path;
            $this->status->write('skipped', "snapshot \"$breakpoint->id\" at " . basename($breakpoint->file)
                . ":$breakpoint->line not captured: $why");
        }
        if ($counts) {
            try {
                $this->state->recordCaptures($counts);
            } catch (\Throwable $e) {
                $this->status->write('error', 'writing the state file failed: ' . $e->getMessage());
            }
        }
    }

    /**
     * One line of this request's breakpoint status, in one write to this
     * process's file: when a breakpoint was hit, and the first time in a
     * second (the breakpoints file is looked at then: no file needs a look
     * of its own to tell the second began), which is how fresh the states
     * and the "last seen" of a process's breakpoints are. Warnings of the
     * file functions go to a handler of the agent's, never the
     * application's.
     */
    private function reportStatus(): void
    {
        if (!function_exists('moorlantern_debugger_breakpoint_status')) {
            return;
        }
        if (!$this->request->registeredStatusKeys()) {
            return;
        }
        // A worker's units since its last status line are in it too.
        $entries = WorkerUnits::statusEntries($this->request, moorlantern_debugger_breakpoint_status());
        if ($entries === [] || !StatusReport::hasHits($entries) && !$this->request->looked) {
            return;
        }
        self::appendStatus($this->request->path, $entries, array_values($this->request->compiled['statusKeys']));
    }

    /**
     * One line of status entries (StatusReport::entries()) to this
     * process's file of the status folder; a failure said once.
     *
     * @param list<string> $current the status keys of the breakpoints file now, as StatusFolder::append() takes them
     */
    public static function appendStatus(string $path, array $entries, array $current): void
    {
        if (class_exists(RedisSource::class, false) && ($redis = RedisSource::metFor($path)) !== null) {
            Agent::coldPath();
            RedisRequestEnd::sendStatus($path, RedisOptions::fromCompiled($redis['options']), $entries);
            return;
        }
        $folder = StatusFolder::beside($path);
        set_error_handler(static fn(): bool => true);
        try {
            if (StatusReport::anyNotCompiled($entries)) {
                $entries = StatusReport::addHints($entries, get_included_files());
            }
            $folder->append(StatusReport::line(microtime(true), StatusFolder::processName(), $entries), $current);
        } catch (\Throwable $e) {
            self::reportStatusFailure($path, $folder, 'writing the breakpoint status failed: ' . $e->getMessage());
        } finally {
            restore_error_handler();
        }
    }

    /** Said once, not in every request, while the folder stays as it is. */
    private static function reportStatusFailure(string $path, StatusFolder $folder, string $message): void
    {
        OperatorLog::once("status\0" . $folder->path . "\0$message", $message);
        try {
            $new = StateFile::beside($path)->claimReport('status', hash('sha256', $message));
        } catch (\Throwable) {
            $new = true;
        }
        if ($new) {
            StatusLog::beside($path)->write('error', $message);
        }
    }

    /**
     * Breakpoints the extension refused in this request: each said once in
     * the status log, naming what was refused and the extension's reason;
     * left out of the compiled file when this request wrote it.
     *
     * @param list<string> $warnings what the registration raised, one warning per refused entry
     */
    public static function reportRefused(Agent $request, array $warnings): void
    {
        $lifecycle = new self($request);
        $warnings = count($warnings) === count($request->refused) ? array_values($warnings) : [];
        $rejected = [];
        $recorded = $lifecycle->state->read();
        foreach ($request->refused as $i => $key) {
            $breakpoint = $lifecycle->byKey()[$key] ?? null;
            if ($breakpoint !== null && !$recorded->reported($breakpoint)) {
                $warning = isset($warnings[$i])
                    ? preg_replace('/^moorlantern_debugger_add_\w+\(\): /', '', $warnings[$i]) : 'refused by the extension';
                $rejected[$key] = [$breakpoint, $warning];
            }
        }
        if ($rejected) {
            foreach ($lifecycle->state->claimRejections($rejected) as [$breakpoint, $warning]) {
                $lifecycle->status->write('rejected', "{$breakpoint->type->value} \"$breakpoint->id\" at "
                    . basename($breakpoint->file) . ":$breakpoint->line not registered: " . self::refused($breakpoint)
                    . $warning);
            }
        }
        if ($request->compiledNow) {
            ConfigSource::leaveOut($request, $request->refused);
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

    /** The entries of the breakpoints file left out as unusable: each said once per version of the file. */
    public static function reportInvalid(Config $config, RecordedState $recorded): void
    {
        if (!$config->invalid) {
            return;
        }
        $state = StateFile::beside($config->path);
        $status = StatusLog::beside($config->path);
        foreach ($config->invalid as $problem) {
            $key = 'entry:' . substr(hash('sha256', $problem), 0, 16);
            $version = hash('sha256', $problem . $config->path);
            if (!$recorded->reportedAs($key, $version) && $state->claimReport($key, $version)) {
                $status->write('error', basename($config->path) . ": $problem");
            }
        }
    }

    /** What stopped the agent at the start of a request, in the status log (and a failed write in the error log). */
    public static function reportStartFailure(string $path, \Throwable $e): void
    {
        $status = StatusLog::beside($path);
        if ($e instanceof ConfigError) {
            OperatorLog::once("config\0$path\0" . $e->getMessage(), $e->getMessage());
            self::reportOnce($path, 'config', $e->getMessage());
            return;
        }
        if ($e instanceof FileError) {
            OperatorLog::fileError($e, 'no breakpoints registered');
        }
        $status->write('error', $e->getMessage());
    }

    /** A problem at start-up goes to the status log once per version of the breakpoints file. */
    public static function reportOnce(string $configPath, string $key, string $message): void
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
            StatusLog::beside($configPath)->write('error', $message);
        }
    }
}
