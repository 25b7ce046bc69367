<?php
declare(strict_types=1);

namespace Moorlantern\Agent;

require_once __DIR__ . '/RedisStore.php';

/**
 * What moorlantern-ctl does: places, lists and removes breakpoints, shows
 * their status and the results, in Redis when the agent's configuration file
 * has "redis", else in that file itself (the breakpoints file). A breakpoint
 * is checked before it is placed: the document as Config reads it, and its
 * condition and expressions by the extension when it is loaded here
 * (moorlantern_debugger_valid_statement()), naming what is refused and why.
 *
 * In Redis (RedisStore, which the web console uses too), a change is
 * written only if the version is still the one read, so that two people
 * placing breakpoints at once both get theirs.
 */
final class Control
{
    private ?RedisStore $store;
    /** @var resource */
    private $out;

    public function __construct(private readonly string $configPath, $out = null)
    {
        $this->out = $out ?? STDOUT;
        $this->store = RedisStore::forConfig($configPath);
    }

    /** Runs the command of the arguments; the exit code. */
    public static function main(array $argv): int
    {
        if (count($argv) < 3) {
            fwrite(STDERR, self::usage());
            return 2;
        }
        try {
            $control = new self($argv[1]);
            return match ($argv[2]) {
                'list' => $control->list(),
                'set' => $control->set(array_slice($argv, 3)),
                'remove' => $control->remove(array_slice($argv, 3)),
                'root' => count($argv) === 4 ? $control->root($argv[3]) : throw new \InvalidArgumentException('root takes a folder'),
                'status' => $control->status(),
                'tail' => $control->tail(array_slice($argv, 3)),
                default => throw new \InvalidArgumentException("unknown command \"$argv[2]\""),
            };
        } catch (\InvalidArgumentException $e) {
            fwrite(STDERR, "moorlantern-ctl: {$e->getMessage()}\n" . self::usage());
            return 2;
        } catch (ConfigError|\RuntimeException $e) {
            fwrite(STDERR, "moorlantern-ctl: {$e->getMessage()}\n");
            return 1;
        }
    }

    private static function usage(): string
    {
        return <<<'TEXT'
            usage: moorlantern-ctl CONFIG list
                   moorlantern-ctl CONFIG set snapshot ID FILE:LINE [--condition EXPR] [--expression EXPR]... [--hits N] [--max-depth N]
                   moorlantern-ctl CONFIG set logpoint ID FILE:LINE --format TEXT [--expression EXPR]... [--condition EXPR] [--level LEVEL]
                   moorlantern-ctl CONFIG remove ID...
                   moorlantern-ctl CONFIG root FOLDER
                   moorlantern-ctl CONFIG status
                   moorlantern-ctl CONFIG tail [--count N] [--follow]
            CONFIG is the agent's configuration file: with "redis", the breakpoints are in Redis; else it is the breakpoints file.

            TEXT;
    }

    private function say(string $text): void
    {
        fwrite($this->out, $text);
    }

    private function list(): int
    {
        [$document] = $this->read();
        $config = Config::fromArray($this->configPath, $document);
        foreach ($config->breakpoints as $breakpoint) {
            $this->say("{$breakpoint->type->value} $breakpoint->id " . self::shortFile($config, $breakpoint->file)
                . ":$breakpoint->line" . ($breakpoint->condition !== null ? " if $breakpoint->condition" : '')
                . ($breakpoint->type === BreakpointType::Logpoint ? ' "' . $breakpoint->format . '"' : '')
                . ($breakpoint->expressions ? ' [' . implode(', ', $breakpoint->expressions) . ']' : '')
                . ($breakpoint->type === BreakpointType::Snapshot ? " hits $breakpoint->hits" : '') . "\n");
        }
        if ($config->breakpoints === []) {
            $this->say("no breakpoints\n");
        }
        return 0;
    }

    private static function shortFile(Config $config, string $file): string
    {
        $root = rtrim($config->sourceRoot, '/') . '/';
        return str_starts_with($file, $root) ? substr($file, strlen($root)) : $file;
    }

    /** @param list<string> $arguments TYPE ID FILE:LINE and options */
    private function set(array $arguments): int
    {
        [$type, $id, $place] = array_pad(array_slice($arguments, 0, 3), 3, null);
        if (BreakpointType::tryFrom((string) $type) === null || $id === null || $place === null
            || !preg_match('/^(.+):([1-9][0-9]*)$/', $place, $m)) {
            throw new \InvalidArgumentException('set takes snapshot or logpoint, an id and FILE:LINE');
        }
        $entry = ['type' => $type, 'id' => $id, 'file' => $m[1], 'line' => (int) $m[2]];
        $options = array_slice($arguments, 3);
        for ($i = 0; $i < count($options); $i += 2) {
            $value = $options[$i + 1] ?? throw new \InvalidArgumentException("$options[$i] takes a value");
            match ($options[$i]) {
                '--condition' => $entry['condition'] = $value,
                '--expression' => $entry['expressions'][] = $value,
                '--hits' => $entry['hits'] = self::number($options[$i], $value),
                '--max-depth' => $entry['maxDepth'] = self::number($options[$i], $value),
                '--level' => $entry['level'] = $value,
                '--format' => $entry['format'] = $value,
                default => throw new \InvalidArgumentException("unknown option $options[$i]"),
            };
        }
        $refusal = self::refusal($entry);
        if ($refusal !== null) {
            fwrite(STDERR, "moorlantern-ctl: $type \"$id\" refused: $refusal\n");
            return 1;
        }
        $this->change(function (array $document) use ($entry): array {
            $list = array_values(array_filter($document['breakpoints'] ?? [],
                fn($b) => !(is_array($b) && ($b['id'] ?? null) === $entry['id'] && ($b['type'] ?? 'snapshot') === $entry['type'])));
            $list[] = $entry;
            $document['breakpoints'] = $list;
            $config = Config::fromArray($this->configPath, $document);
            foreach ($config->invalid as $problem) {
                if (str_contains($problem, "\"{$entry['id']}\"")) {
                    throw new ConfigError("{$entry['type']} \"{$entry['id']}\" refused: $problem");
                }
            }
            return $document;
        });
        $this->say("set $type $id at $place" . ($this->store !== null ? ' in ' . $this->store->options->where() : '') . "\n");
        return 0;
    }

    private static function number(string $option, string $value): int
    {
        if (!preg_match('/^[0-9]+$/', $value)) {
            throw new \InvalidArgumentException("$option takes a number");
        }
        return (int) $value;
    }

    /**
     * Why the extension would refuse the breakpoint's condition or one of
     * its expressions, or null; not checked without the extension.
     */
    public static function refusal(array $entry): ?string
    {
        if (!function_exists('moorlantern_debugger_valid_statement')) {
            return null;
        }
        $statements = isset($entry['condition']) ? ['the condition' => $entry['condition']] : [];
        foreach ($entry['expressions'] ?? [] as $i => $expression) {
            $statements['expression #' . ($i + 1)] = $expression;
        }
        foreach ($statements as $what => $statement) {
            $warning = null;
            set_error_handler(static function (int $level, string $message) use (&$warning): bool {
                $warning ??= preg_replace('/^moorlantern_debugger_valid_statement\(\): /', '', $message);
                return true;
            });
            try {
                $valid = moorlantern_debugger_valid_statement($statement);
            } finally {
                restore_error_handler();
            }
            if (!$valid) {
                return "$what \"$statement\": " . ($warning ?? 'not accepted by the extension');
            }
        }
        return null;
    }

    /** @param list<string> $ids */
    private function remove(array $ids): int
    {
        if ($ids === []) {
            throw new \InvalidArgumentException('remove takes the ids of breakpoints');
        }
        $missing = $ids;
        $this->change(function (array $document) use ($ids, &$missing): array {
            $kept = [];
            foreach ($document['breakpoints'] ?? [] as $entry) {
                if (is_array($entry) && in_array($entry['id'] ?? null, $ids, true)) {
                    $missing = array_diff($missing, [$entry['id']]);
                    continue;
                }
                $kept[] = $entry;
            }
            $document['breakpoints'] = $kept;
            return $document;
        });
        foreach ($missing as $id) {
            fwrite(STDERR, "moorlantern-ctl: no breakpoint \"$id\"\n");
        }
        $this->say('removed ' . (count($ids) - count($missing)) . " breakpoint(s)\n");
        return $missing === [] ? 0 : 1;
    }

    private function root(string $folder): int
    {
        $this->change(function (array $document) use ($folder): array {
            $document['sourceRoot'] = $folder;
            return $document;
        });
        $this->say("source root $folder\n");
        return 0;
    }

    /**
     * The document and its version ("" for none yet). In file mode the
     * version is the file's content hash.
     *
     * @return array{array, string}
     */
    private function read(): array
    {
        if ($this->store === null) {
            $text = @file_get_contents($this->configPath);
            if ($text === false) {
                return [[], ''];
            }
            $document = json_decode($text, true);
            if (!is_array($document)) {
                throw new ConfigError("$this->configPath is not a JSON object");
            }
            return [$document, hash('sha256', $text)];
        }
        return $this->store->document();
    }

    /** Applies $change to the document and writes it with a new version; again when another change came first. */
    private function change(callable $change): void
    {
        if ($this->store !== null) {
            $this->store->change($change);
            return;
        }
        for ($try = 0; $try < 10; $try++) {
            [$document, $version] = $this->read();
            $next = $change($document);
            if ($this->write($next, $version)) {
                return;
            }
        }
        throw new \RuntimeException('the breakpoints changed under every attempt; try again');
    }

    private function write(array $document, string $version): bool
    {
        $text = json_encode($document, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE) . "\n";
        [, $now] = $this->read();
        if ($now !== $version) {
            return false;
        }
        $temporary = $this->configPath . '.' . bin2hex(random_bytes(4)) . '.new';
        $stat = @stat($this->configPath);
        if (file_put_contents($temporary, $text) !== strlen($text) || !chmod($temporary, $stat ? $stat['mode'] & 0777 : 0600)
            || $stat && $stat['uid'] !== fileowner($temporary) && !@chown($temporary, $stat['uid'])
            || !rename($temporary, $this->configPath)) {
            @unlink($temporary);
            throw new \RuntimeException("cannot write $this->configPath");
        }
        return true;
    }

    private function status(): int
    {
        [$document] = $this->read();
        $config = Config::fromArray($this->configPath, $document);
        if ($this->store === null) {
            $this->say(Viewer::status($config, StatusFolder::beside($this->configPath)->read(),
                StateFile::beside($this->configPath)->read()));
            return 0;
        }
        [$folded, $recorded, $agents] = $this->store->status($config);
        $this->say(Viewer::status($config, $folded, $recorded));
        foreach (RedisStore::dropped($agents) as [, $words]) {
            $this->say("$words\n");
        }
        return 0;
    }

    /** @param list<string> $options */
    private function tail(array $options): int
    {
        $count = 10;
        $follow = false;
        for ($i = 0; $i < count($options); $i++) {
            match ($options[$i]) {
                '--follow' => $follow = true,
                '--count' => $count = self::number('--count', $options[++$i] ?? ''),
                default => throw new \InvalidArgumentException("unknown option $options[$i]"),
            };
        }
        if ($this->store === null) {
            return $this->tailFile($count, $follow);
        }
        $key = $this->store->options->key('results');
        $entries = array_reverse($this->store->call([['XREVRANGE', $key, '+', '-', 'COUNT', (string) $count]])[0] ?: []);
        $last = '0-0';
        foreach ($entries as [$id, $fields]) {
            $this->say(Viewer::render([RedisRequestEnd::line(RedisStore::pairs($fields))]));
            $last = $id;
        }
        if ($entries === [] && $follow) {
            $last = '$';
        }
        while ($follow) {
            // Blocks for at most a second, under the read timeout.
            $reply = $this->store->call([['XREAD', 'COUNT', '100', 'BLOCK', '1000', 'STREAMS', $key, $last]])[0];
            foreach (is_array($reply) ? $reply : [] as $stream) {
                foreach (array_values($stream)[1] ?? [] as [$id, $fields]) {
                    $this->say(Viewer::render([RedisRequestEnd::line(RedisStore::pairs($fields))]));
                    $last = $id;
                }
            }
        }
        return 0;
    }

    private function tailFile(int $count, bool $follow): int
    {
        $document = $this->read()[0];
        $sink = Config::fromArray($this->configPath, $document)->sink;
        $lines = @file($sink) ?: [];
        $this->say(Viewer::render(array_slice($lines, -$count)));
        $offset = (int) @filesize($sink);
        while ($follow) {
            usleep(250000);
            clearstatcache(true, $sink);
            $size = (int) @filesize($sink);
            if ($size > $offset) {
                $handle = fopen($sink, 'rb');
                fseek($handle, $offset);
                $this->say(Viewer::render(explode("\n", (string) stream_get_contents($handle))));
                fclose($handle);
                $offset = $size;
            } elseif ($size < $offset) {
                $offset = 0;
            }
        }
        return 0;
    }
}
