<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * The agent's entry point and what it does in every request: registers the
 * breakpoints of the breakpoints file when the request starts and, at its
 * end, hands what they captured to RequestLifecycle, which appends it to the
 * results file.
 *
 * Beside the breakpoints file NAME.json it keeps NAME.claims.jsonl (each
 * capture of a snapshot, claimed when it fires: CaptureClaims),
 * NAME.state.json (snapshots captured by earlier versions, reports already
 * made: StateFile), NAME.status.log (what the agent has to say: a bad file,
 * a rejected breakpoint, a failed write: StatusLog), the folder
 * NAME.status.d/ (how each breakpoint fares, from every request of every
 * process: StatusFolder) and the folder NAME.cache.d/ (the breakpoints
 * ready for the extension, as PHP files: ConfigSource). Nothing the agent
 * does may stop or change the application: every failure ends up in the
 * status log, and a file it cannot write in the PHP error log too
 * (OperatorLog).
 *
 * A request that meets no change and reaches no breakpoint does only this:
 * asks the extension for the signatures of the breakpoints file, its folder
 * and the claims file (a look at each at most once a second per process),
 * includes the PHP file those signatures name (the opcode cache holds its
 * arrays), registers its list in one call with one error handler and two
 * callbacks shared by all breakpoints, and at its end returns when the
 * extension says no breakpoint was reached and no status is due. No
 * Config or Breakpoint object is built, no file opened. Everything else
 * (the file changed, a breakpoint fired, a refusal to report, the status
 * line of the second) goes to ConfigSource and RequestLifecycle.
 *
 * A long-running request (a queue worker, a worker-mode server) calls
 * unitDone() after each job or request it handles: each is then a unit of
 * work of the extension's, with budgets, hit counts and snapshots of its
 * own, and the agent writes what the units collected within a second
 * (results and claims), a status line a second with their counts added
 * up, and registers the breakpoints file again when it changed (WorkerUnits
 * keeps what a worker needs between units). A unit, or
 * a request, that runs long writes its results every "flushSeconds" from
 * the extension's flush (flushDue()), with plain system calls.
 *
 * A file with "redis" (the Redis mode) says where a Redis shared by many
 * servers is: the breakpoints come from it (RedisSource, then compiled as
 * the file's are), a firing snapshot claims its capture there (RedisClaims),
 * and the end of a request, or of a worker's units, writes results and
 * status there (RedisRequestEnd). Only these hooks tell the two modes apart.
 */
final class Agent
{
    public const SETTING = 'moorlantern_agent.config';
    /** Changes with the form of the compiled files (ConfigSource). */
    public const FORM = 'moorlantern_agent:5';
    /** The extension's setting that decides which statements it accepts, and so which breakpoints it refuses. */
    public const WHITELIST_SETTING = 'moorlantern_debugger.function_whitelist';
    /** The agent's classes, each in src/NAME.php (autoload.php and loadClasses() use this list). */
    public const CLASSES = ['Agent', 'Breakpoint', 'BreakpointType', 'CaptureClaim', 'CaptureClaims', 'Config',
        'ConfigError', 'ConfigSource', 'FileError', 'Limits', 'LockedFile', 'OperatorLog', 'RecordedState',
        'RequestLifecycle', 'ResultRecords', 'SecretValues', 'Serializer', 'StateFile', 'StatusFolder', 'StatusLog',
        'StatusReport', 'Viewer', 'WorkerUnits', 'RedisClaims', 'RedisConnection', 'RedisError', 'RedisOptions',
        'RedisReports', 'RedisRequestEnd', 'RedisSource'];
    /**
     * What a firing snapshot needs, loaded at the start when there are
     * snapshots: later, the application may have put autoloaders (or a
     * "file" stream wrapper) of its own in the way.
     */
    private const FIRING_CLASSES = ['CaptureClaims', 'CaptureClaim'];
    /** What the end of a request needs when nothing fired: its status line alone. */
    private const STATUS_CLASSES = ['RequestLifecycle', 'Config', 'StateFile', 'StatusLog', 'StatusFolder', 'StatusReport',
        'LockedFile', 'FileError', 'OperatorLog', 'WorkerUnits'];
    /**
     * What flushDue() needs, loaded before the flush is set: it runs from a
     * trigger call inside the application's code, where a require could
     * meet autoloaders or a "file" stream wrapper of the application's.
     */
    private const FLUSH_CLASSES = ['ResultRecords', 'Serializer', 'Limits', 'SecretValues', 'Breakpoint', 'BreakpointType',
        'Config', 'ConfigError', 'RequestLifecycle'];
    /** Seconds between the flushes of a long unit (or request), unless the breakpoints file says "flushSeconds". */
    public const FLUSH_SECONDS = 2.0;

    /** What $collected keeps: a snapshot, a logpoint's message. */
    public const FIRED_SNAPSHOT = 'snapshot';
    public const FIRED_LOGPOINT = 'log';

    /** The request whose breakpoints the shared callbacks serve. */
    private static ?self $current = null;
    /** @var array<int, self> requests started and not finished yet, by object id */
    private static array $unfinished = [];
    /** @var list<string> warnings raised while the agent's handler was set */
    private static array $warnings = [];
    /**
     * The breakpoints file of this request's agent, once started with the
     * extension loaded: what unitDone() looks at. (What a worker keeps
     * between units is WorkerUnits': a request pays for no more statics.)
     */
    private static ?string $startedPath = null;
    private static bool $shutdownRegistered = false;
    private static bool $allLoaded = false;
    /** unitDone() was called: WorkerUnits may hold counts to write. */
    private static bool $unitsEnded = false;
    /** The flush is set, with these seconds (null: not set). */
    private static ?float $flushSeconds = null;

    /**
     * What the breakpoints fired with, kept as the callbacks received it:
     * [SNAPSHOT, id, snapshot, time] or [LOG, id, level, message, context].
     *
     * @var list<array>
     */
    public array $collected = [];
    /** @var list<string> keys of breakpoints the extension refused in this request */
    public array $refused = [];
    /**
     * The units of work ended (unitDone()) whose records lead $collected:
     * how many records each has, how the results name it, its id. $grouped
     * records are in them; $unitId is the id of the unit under way once a
     * flush wrote some of its records.
     *
     * @var list<array{int, string, ?string}>
     */
    public array $units = [];
    public int $grouped = 0;
    public ?string $unitId = null;
    private ?CaptureClaims $claims = null;
    private ?Config $config = null;
    /** Snapshots among $collected: a worker writes them sooner than messages. */
    public int $heldSnapshots = 0;

    /**
     * @param array $compiled what ConfigSource::compile() made of the breakpoints file
     * @param bool $looked the breakpoints file was looked at in this request, the first time in a second
     * @param bool $compiledNow this request wrote the compiled file
     */
    private function __construct(
        public readonly string $path,
        public readonly array $compiled,
        public readonly bool $looked,
        public readonly bool $compiledNow,
    ) {
    }

    /** The entry point of bootstrap.php: the breakpoints file is named by a php.ini setting. */
    public static function startFromSettings(): void
    {
        $path = get_cfg_var(self::SETTING);
        if (!is_string($path) || $path === '') {
            return;
        }
        self::start($path);
    }

    /** Starts the agent for this request; null when it registered nothing, which the status log then says. */
    public static function start(string $path): ?self
    {
        try {
            if (!function_exists('moorlantern_debugger_file_signature')) {
                self::reportOnce($path, 'extension',
                    'the moorlantern_debugger extension is not loaded; no breakpoints registered');
                return null;
            }
            self::$startedPath = $path;
            $compiled = self::compiled($path, $looked, $compiledNow);
            if (isset($compiled['entries']) && $compiled['entries'] === []) {
                // Every request with an empty list: nothing to register, nothing to write at the end.
                return new self($path, $compiled, $looked, $compiledNow);
            }
            if (isset($compiled['redis']) && !isset($compiled['error'])) {
                // The breakpoints come from Redis: the configuration file only says where it is.
                self::load(['RedisSource']);
                $compiled = RedisSource::compiled($path, $compiled, $compiledNow);
            }
            return self::startWith($path, $compiled, $looked, $compiledNow);
        } catch (\Throwable $e) {
            self::coldPath();
            RequestLifecycle::reportStartFailure($path, $e);
            return null;
        }
    }

    /**
     * start() with the compiled file in hand; $register false when the
     * extension has its entries registered already (a unit ended and kept
     * them).
     */
    public static function startWith(string $path, ?array $compiled, bool $looked, bool $compiledNow,
        bool $register = true): ?self
    {
        if ($compiled === null) {
            if ($looked) {
                self::coldPath();
                ConfigSource::unreadable($path); // said once per process and second at most
            }
            return null;
        }
        if (isset($compiled['error'])) {
            return null; // said when it was compiled
        }
        $request = new self($path, $compiled, $looked, $compiledNow);
        if ($compiled['entries'] === []) {
            return $request; // nothing to register, nothing to write at the end
        }
        self::$current = $request;
        if ($register) {
            $request->register();
        }
        if (!self::$shutdownRegistered) {
            // Runs after the application's own shutdown functions,
            // which may still reach breakpoints.
            register_shutdown_function(self::class . '::afterApplication');
            self::$shutdownRegistered = true;
        }
        self::$unfinished[spl_object_id($request)] = $request;
        // A worker's long request is in the CLI: the flush is set from its
        // start. Elsewhere a request sets it only once it shows itself a
        // worker (unitDone()): the others need not load its classes.
        if (self::$flushSeconds !== null || PHP_SAPI === 'cli') {
            $request->setFlush();
        }
        return $request;
    }

    /**
     * The compiled breakpoints file for the signatures the extension gives
     * now; written first when there is none for them (ConfigSource). Null
     * when the breakpoints file cannot be looked at. $looked: the
     * breakpoints file was looked at in this call; $compiledNow: the
     * compiled file was written in this call. Given $unlessNamed, the name
     * of a compiled file the caller has, only ['name' => $unlessNamed] when
     * the signatures still give that name.
     */
    public static function compiled(string $path, ?bool &$looked = null, ?bool &$compiledNow = null,
        ?string $unlessNamed = null): ?array
    {
        // Every request comes here: one function, no calls of the agent's own.
        $compiledNow = false;
        $signature = moorlantern_debugger_file_signature($path, $looked);
        if ($signature === false) {
            return null;
        }
        // The folder too: a chmod of it may let others write the file.
        $folder = dirname($path);
        $base = "$folder/" . pathinfo($path, PATHINFO_FILENAME);
        $name = hash('xxh128', self::FORM . "\0$signature\0" . moorlantern_debugger_file_signature($folder)
            . "\0" . moorlantern_debugger_file_signature("$base.claims.jsonl") . "\0" . ini_get(self::WHITELIST_SETTING));
        if ($name === $unlessNamed) {
            return ['name' => $name]; // a worker's unit that met no change
        }
        $file = "$base.cache.d/$name.php";
        // Nothing of a file that is not the agent's (a text without "<?php",
        // say) may reach the output.
        set_error_handler(self::class . '::noteWarning');
        ob_start();
        try {
            $compiled = (static fn() => include $file)();
        } catch (\Throwable) {
            $compiled = null;
        } finally {
            ob_end_clean();
            restore_error_handler();
        }
        if (is_array($compiled) && ($compiled['form'] ?? null) === self::FORM && ($compiled['name'] ?? null) === $name) {
            return $compiled;
        }
        self::coldPath();
        $compiledNow = true;
        return ConfigSource::compile($path, $file, $name);
    }

    /** The breakpoints of the compiled file, in one call with one error handler. */
    private function register(): void
    {
        $entries = $this->compiled['entries'];
        if ($this->compiled['snapshots'] !== []) {
            self::load(self::FIRING_CLASSES);
        }
        self::$warnings = [];
        set_error_handler(self::class . '::noteWarning');
        try {
            $refused = function_exists('moorlantern_debugger_add_breakpoints')
                ? moorlantern_debugger_add_breakpoints($entries, self::class . '::snapshotFired', self::class . '::logpointFired')
                : self::registerEach($entries);
        } finally {
            restore_error_handler();
        }
        if ($refused !== []) {
            $this->refused = [];
            foreach ($refused as $index) {
                $this->refused[] = $this->compiled['keys'][$index];
            }
            self::coldPath();
            RequestLifecycle::reportRefused($this, self::$warnings);
        }
    }

    /**
     * For an extension without moorlantern_debugger_add_breakpoints(): one
     * call per entry, and a callback per logpoint to tell its id.
     *
     * @return list<int|string> the keys of the entries refused
     */
    private static function registerEach(array $entries): array
    {
        $refused = [];
        foreach ($entries as $index => $entry) {
            $options = array_intersect_key($entry,
                ['snapshotId' => 0, 'sourceRoot' => 0, 'condition' => 0, 'expressions' => 0, 'maxDepth' => 0]);
            if ($entry['kind'] === 'snapshot') {
                $registered = moorlantern_debugger_add_snapshot($entry['file'], $entry['line'],
                    $options + ['callback' => self::class . '::snapshotFired']);
            } else {
                $id = $entry['snapshotId'];
                $registered = moorlantern_debugger_add_logpoint($entry['file'], $entry['line'], $entry['level'],
                    $entry['format'], $options + ['callback' => static function (string $level, string $message,
                        array $context) use ($id): void {
                        self::logpointFired($level, $message, ['id' => $id] + $context);
                    }]);
            }
            if (!$registered) {
                $refused[] = $index;
            }
        }
        return $refused;
    }

    /** The agent's error handler: what is raised while it is set never reaches the application's. */
    public static function noteWarning(int $level, string $message): bool
    {
        self::$warnings[] = $message;
        return true;
    }

    /**
     * The callback of every snapshot: claims the capture at the moment it
     * fires (CaptureClaims) and keeps the snapshot when granted. Runs inside
     * the application's request: it throws nothing and loads no class.
     */
    public static function snapshotFired(array $snapshot): void
    {
        $time = microtime(true);
        $request = self::$current;
        $definition = $request?->compiled['snapshots'][$snapshot['id'] ?? ''] ?? null;
        if ($definition === null) {
            return;
        }
        try {
            if (isset($request->compiled['redis'])) {
                $verdict = RedisClaims::claim($request->compiled['redis'], $definition)[0];
            } else {
                $request->claims ??= new CaptureClaims($request->compiled['claims']);
                $verdict = $request->claims->claimDefinition(...$definition)[0];
            }
            if ($verdict === CaptureClaim::Granted) {
                $request->collected[] = [self::FIRED_SNAPSHOT, $snapshot['id'], $snapshot, $time];
                $request->heldSnapshots++;
            }
        } catch (\Throwable) {
            // The capture is lost; the application goes on.
        }
    }

    /** The callback of every logpoint: its message is kept, and written with the rest at the end. */
    public static function logpointFired(string $level, string $message, array $context): void
    {
        if (self::$current !== null) {
            self::$current->collected[] = [self::FIRED_LOGPOINT, $context['id'] ?? null, $level, $message, $context];
        }
    }

    /** The first shutdown function: the last one is registered now, after the application's. */
    public static function afterApplication(): void
    {
        register_shutdown_function(self::class . '::finishAll');
    }

    /** The last shutdown function: every request started in this one and not finished yet. */
    public static function finishAll(): void
    {
        foreach (self::$unfinished as $request) {
            $request->finish();
        }
        if (self::$unitsEnded && self::$startedPath !== null) {
            WorkerUnits::finish(self::$startedPath); // a worker's breakpoints removed since, whose counts wait
        }
    }

    /**
     * The end of a unit of work in a long-running request (a job of a queue
     * worker, a request of a worker-mode server): call it after each one.
     * What the unit collected is written (within a second, several units
     * in one write), the breakpoints file is looked at as at request start,
     * and the extension begins the next unit: its budgets, counts and
     * snapshots start afresh, and a changed list is registered. Does
     * nothing when the agent was not started or the extension has no units.
     */
    public static function unitDone(): void
    {
        if (self::$startedPath === null || !function_exists('moorlantern_debugger_end_unit')) {
            return;
        }
        // Whatever is raised meanwhile never reaches the application's handler.
        set_error_handler(self::class . '::noteWarning');
        try {
            self::coldPath();
            self::$unitsEnded = true;
            WorkerUnits::end(self::$startedPath);
        } catch (\Throwable) {
            // The worker goes on; the next unit looks again.
        } finally {
            restore_error_handler();
        }
        self::$warnings = [];
    }

    /** The request whose breakpoints are registered now, if any. */
    public static function current(): ?self
    {
        return self::$current;
    }

    /** The request's breakpoints are gone (a unit ended without them): it is finished. */
    public static function retire(self $request): void
    {
        unset(self::$unfinished[spl_object_id($request)]);
        if (self::$current === $request) {
            self::$current = null;
        }
    }

    /** The flush is set (setFlush()). */
    public static function flushSet(): bool
    {
        return self::$flushSeconds !== null;
    }

    /** The records of the unit that ended are its own: how the results name it, with an id of its own. */
    public function closeUnit(): void
    {
        $count = count($this->collected);
        if ($count > $this->grouped) {
            $this->units[] = [$count - $this->grouped, RequestLifecycle::requestName(), $this->unitId];
            $this->grouped = $count;
        }
        $this->unitId = null;
    }

    /** Results and claims of the units so far, written and let go. */
    public function writeCollected(): void
    {
        (new RequestLifecycle($this))->writeCollected();
        $this->released();
        $this->claims = null;
    }

    /** What was collected is written: nothing of it stays. */
    private function released(): void
    {
        $this->collected = [];
        $this->units = [];
        $this->grouped = 0;
        $this->heldSnapshots = 0;
    }

    /**
     * Sets the extension's time-based flush for this request (flushDue()),
     * its classes loaded first; again when the breakpoints file asks for
     * other seconds.
     */
    public function setFlush(): void
    {
        $seconds = (float) ($this->compiled['flushSeconds'] ?? self::FLUSH_SECONDS);
        if ($seconds === self::$flushSeconds || !function_exists('moorlantern_debugger_set_flush')
            || !function_exists('moorlantern_debugger_append_file')) {
            return;
        }
        self::load(self::FLUSH_CLASSES);
        if (moorlantern_debugger_set_flush(self::class . '::flushDue', $seconds)) {
            self::$flushSeconds = $seconds;
        }
    }

    /**
     * The extension's flush, from a trigger call some seconds after a
     * breakpoint fired: what was collected so far goes to the results file
     * with plain system calls (no stream wrapper runs) and is let go. Runs
     * inside the application's code, as a firing does: it loads no class
     * and throws nothing. The claims and the status wait for the next
     * unitDone() or the request's end; records that cannot be written now
     * wait too.
     */
    public static function flushDue(): void
    {
        $request = self::$current;
        // In Redis the results wait for the unit's or the request's end:
        // a round trip from inside the application's code is for claims alone.
        if ($request === null || $request->collected === [] || isset($request->compiled['redis'])) {
            return;
        }
        set_error_handler(self::class . '::noteWarning');
        try {
            $config = $request->config();
            if (moorlantern_debugger_append_file($config->sink, ResultRecords::ofRequest($request, $config))) {
                $request->released();
            }
        } catch (\Throwable) {
            // Written at the next unitDone() or the request's end.
        } finally {
            restore_error_handler();
            self::$warnings = [];
        }
    }

    /** The breakpoints file's objects, as the compiled file has them: built once per version of it. */
    public function config(): Config
    {
        return $this->config ??= Config::fromArray($this->path, $this->compiled['config']);
    }

    /**
     * The status keys (Breakpoint::statusKey()) of the breakpoints the
     * extension took in this request, by key.
     *
     * @return array<string, string>
     */
    public function registeredStatusKeys(): array
    {
        $statusKeys = $this->compiled['statusKeys'];
        $registered = [];
        $refused = array_flip($this->refused);
        foreach ($this->compiled['keys'] as $key) {
            if (!isset($refused[$key])) {
                $registered[$key] = $statusKeys[$key];
            }
        }
        return $registered;
    }

    /**
     * At request end: nothing at all while no breakpoint was reached, none
     * was refused and the status line is not due (once a second per
     * process); else RequestLifecycle writes what there is.
     */
    public function finish(): void
    {
        if (self::$current === $this) {
            self::$current = null;
        }
        unset(self::$unfinished[spl_object_id($this)]);
        if (!$this->collected && !$this->looked && $this->nothingReached()
            && !(self::$unitsEnded && WorkerUnits::waiting())) {
            return;
        }
        if ($this->collected || $this->claims !== null) {
            self::coldPath();
        } else {
            self::load(self::STATUS_CLASSES);
        }
        (new RequestLifecycle($this))->finish();
    }

    /** No breakpoint of this request was reached, as the extension counts. */
    private function nothingReached(): bool
    {
        if (function_exists('moorlantern_debugger_request_hits')) {
            return moorlantern_debugger_request_hits() === 0;
        }
        if (!function_exists('moorlantern_debugger_breakpoint_status')) {
            return true;
        }
        foreach (moorlantern_debugger_breakpoint_status() as $status) {
            if (($status['hits'] ?? 0) > 0) {
                return false;
            }
        }
        return true;
    }

    /** The claims of this request's snapshots, when one fired. */
    public function claims(): ?CaptureClaims
    {
        return $this->claims;
    }

    /**
     * Loads every class of the agent from its file, without the autoloaders:
     * once the application runs, autoloaders of its own may come before the
     * agent's, and they must not run for the agent's classes.
     */
    public static function coldPath(): void
    {
        if (!self::$allLoaded) {
            self::load(self::CLASSES);
            self::$allLoaded = true;
        }
    }

    /** @param list<string> $names classes of the agent, loaded from their files unless they are already */
    private static function load(array $names): void
    {
        foreach ($names as $name) {
            if (!class_exists(__NAMESPACE__ . "\\$name", false)) {
                require __DIR__ . "/$name.php";
            }
        }
    }

    /** A problem at start-up goes to the status log once per version of the breakpoints file. */
    public static function reportOnce(string $configPath, string $key, string $message): void
    {
        self::coldPath();
        RequestLifecycle::reportOnce($configPath, $key, $message);
    }

    public static function statePath(string $configPath): string
    {
        self::coldPath();
        return Config::beside($configPath, 'state.json');
    }

    public static function statusPath(string $configPath): string
    {
        self::coldPath();
        return Config::beside($configPath, 'status.log');
    }
}
