<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

/**
 * Registers the breakpoints of the breakpoints file at the start of every
 * request and, at its end, appends what they captured to the results file.
 *
 * Beside the breakpoints file NAME.json it keeps NAME.state.json (snapshots
 * already captured, rejections already reported) and NAME.status.log (what
 * the agent has to say: a bad file, a rejected breakpoint, a failed write).
 * Nothing the agent does may stop or change the application: every failure
 * ends up in the status log.
 */
final class Agent
{
    public const SETTING = 'moorlantern_agent.config';

    /** @var list<array> log messages received by the logpoints' callbacks */
    private array $messages = [];
    /** @var array<string, Breakpoint> snapshots registered in this request, by id */
    private array $snapshots = [];

    private function __construct(private readonly Config $config, private readonly string $request)
    {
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

    public static function start(string $path): ?self
    {
        try {
            if (!extension_loaded('moorlantern_debugger')) {
                self::reportOnce($path, 'extension', 'the moorlantern_debugger extension is not loaded; no breakpoints registered', 'error');
                return null;
            }
            $agent = new self(ConfigSource::load($path), self::requestName());
            $agent->register();
            // Runs after the application's own shutdown functions, which may
            // still reach breakpoints.
            register_shutdown_function(static function () use ($agent): void {
                register_shutdown_function([$agent, 'finish']);
            });
            return $agent;
        } catch (ConfigError $e) {
            // Said once per version of the file, not in every request.
            self::reportOnce($path, 'config', $e->getMessage(), 'error');
            return null;
        } catch (\Throwable $e) {
            self::status($path, 'error', $e->getMessage());
            return null;
        }
    }

    private static function reportOnce(string $configPath, string $key, string $message, string $kind): void
    {
        try {
            $fingerprint = hash('sha256', $message . @filemtime($configPath) . @filesize($configPath));
            $new = false;
            LockedFile::updateJson(self::statePath($configPath), function (array $state) use ($key, $fingerprint, &$new): array {
                $new = ($state['reported'][$key] ?? null) !== $fingerprint;
                $state['reported'][$key] = $fingerprint;
                return $state;
            });
            if ($new) {
                self::status($configPath, $kind, $message);
            }
        } catch (\Throwable) {
            self::status($configPath, $kind, $message);
        }
    }

    public static function statePath(string $configPath): string
    {
        return self::besideConfig($configPath, 'state.json');
    }

    public static function statusPath(string $configPath): string
    {
        return self::besideConfig($configPath, 'status.log');
    }

    private static function besideConfig(string $configPath, string $suffix): string
    {
        return Config::beside($configPath, $suffix);
    }

    private static function requestName(): string
    {
        if (PHP_SAPI === 'cli') {
            return (string) ($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['argv'][0] ?? 'cli');
        }
        return (string) ($_SERVER['REQUEST_URI'] ?? $_SERVER['SCRIPT_NAME'] ?? PHP_SAPI);
    }

    private function register(): void
    {
        $state = LockedFile::readJson(self::statePath($this->config->path));
        $rejected = [];
        foreach ($this->config->breakpoints as $breakpoint) {
            $key = $breakpoint->key();
            if ($breakpoint->type === BreakpointType::Snapshot
                && ($state['captured'][$key]['fingerprint'] ?? null) === $breakpoint->fingerprint()
                && $state['captured'][$key]['count'] >= $breakpoint->hits) {
                continue; // one-shot: captured as often as it asked for
            }
            $warning = $this->registerOne($breakpoint);
            if ($warning !== null && ($state['reported'][$key] ?? null) !== $breakpoint->fingerprint()) {
                $rejected[$key] = [$breakpoint, $warning];
            }
        }
        if ($rejected) {
            $this->reportRejections($rejected);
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
            if ($breakpoint->type === BreakpointType::Snapshot) {
                $registered = moorlantern_debugger_add_snapshot(basename($breakpoint->file), $breakpoint->line,
                    $options + ['maxDepth' => $breakpoint->maxDepth]);
            } else {
                $id = $breakpoint->id;
                $registered = moorlantern_debugger_add_logpoint(basename($breakpoint->file), $breakpoint->line,
                    $breakpoint->level, $breakpoint->format, $options + [
                        'callback' => function (string $level, string $message, array $context) use ($id): void {
                            $this->messages[] = ['id' => $id, 'time' => microtime(true), 'level' => $level,
                                'message' => $message, 'file' => $context['filename'], 'line' => $context['line']];
                        },
                    ]);
            }
        } finally {
            restore_error_handler();
        }
        if ($registered) {
            if ($breakpoint->type === BreakpointType::Snapshot) {
                $this->snapshots[$breakpoint->id] = $breakpoint;
            }
            return null;
        }
        return $warning ?? 'refused by the extension';
    }

    /** @param array<string, array{Breakpoint, string}> $rejected */
    private function reportRejections(array $rejected): void
    {
        $statePath = self::statePath($this->config->path);
        $new = [];
        LockedFile::updateJson($statePath, function (array $state) use ($rejected, &$new): array {
            foreach ($rejected as $key => [$breakpoint, $warning]) {
                if (($state['reported'][$key] ?? null) !== $breakpoint->fingerprint()) {
                    $state['reported'][$key] = $breakpoint->fingerprint();
                    $new[] = "{$breakpoint->type->value} \"$breakpoint->id\" at " . basename($breakpoint->file) . ":$breakpoint->line not registered: $warning";
                }
            }
            return $state;
        });
        foreach ($new as $message) {
            self::status($this->config->path, 'rejected', $message);
        }
    }

    /** At request end: the results go to the sink, captured snapshots to the state file. */
    public function finish(): void
    {
        try {
            $lines = '';
            $captured = [];
            foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
                $breakpoint = $this->snapshots[$snapshot['id']] ?? null;
                if ($breakpoint === null) {
                    continue;
                }
                $captured[] = $breakpoint;
                $lines .= self::line(['type' => 'snapshot', 'id' => $snapshot['id'], 'time' => microtime(true),
                    'file' => $breakpoint->file, 'line' => $breakpoint->line, 'request' => $this->request,
                    'snapshot' => Serializer::snapshot($snapshot, $this->config->limits)]);
            }
            foreach ($this->messages as $message) {
                $lines .= self::line(['type' => 'log'] + $message + ['request' => $this->request]);
            }
            LockedFile::append($this->config->sink, $lines);
            if ($captured) {
                LockedFile::updateJson(self::statePath($this->config->path), function (array $state) use ($captured): array {
                    foreach ($captured as $breakpoint) {
                        $key = $breakpoint->key();
                        $entry = $state['captured'][$key] ?? null;
                        $count = ($entry['fingerprint'] ?? null) === $breakpoint->fingerprint() ? $entry['count'] : 0;
                        $state['captured'][$key] = ['fingerprint' => $breakpoint->fingerprint(), 'count' => $count + 1];
                    }
                    return $state;
                });
            }
        } catch (\Throwable $e) {
            self::status($this->config->path, 'error', 'writing results failed: ' . $e->getMessage());
        }
    }

    private static function line(array $record): string
    {
        return json_encode($record, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE
            | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n";
    }

    /** The agent's own output, one line per event, beside the breakpoints file. */
    public static function status(string $configPath, string $kind, string $message): void
    {
        try {
            LockedFile::append(self::statusPath($configPath), date('c') . " $kind: $message\n");
        } catch (\Throwable) {
            // Nowhere left to say it; the application goes on.
        }
    }
}
