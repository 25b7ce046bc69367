<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\Config;
use Moorlantern\Agent\ConfigError;
use Moorlantern\Agent\StateFile;
use Moorlantern\Agent\StatusFolder;

/**
 * The agent's files: the breakpoints file NAME.json, its status folder and
 * state file beside it, the results file that it names as its sink (by
 * default NAME.results.jsonl), and the status log NAME.status.log.
 *
 * The breakpoints file is replaced whole: written to a temporary file in
 * its folder, owner-only (0600) like the agent's files, then renamed over
 * it, under the lock of NAME.console.lock, so that two consoles do not lose
 * each other's edits. Run as root, the console gives the new file the owner
 * of the one it replaces: the agent refuses a file that belongs to another
 * user than the server's and root.
 */
final class FileStorage implements Storage
{
    /** How far back from the end of the results file the first look starts. */
    public const TAIL_BYTES = 1 << 20;
    /** Bytes read at most per look at the results file. */
    private const READ_BYTES = 4 << 20;

    public function __construct(public readonly string $path)
    {
    }

    public function name(): string
    {
        return $this->path;
    }

    public function where(): string
    {
        return $this->path;
    }

    public function readBreakpoints(): ?string
    {
        clearstatcache(true, $this->path);
        $text = @file_get_contents($this->path);
        return $text === false ? null : $text;
    }

    public function updateBreakpoints(callable $change): array
    {
        $lock = @fopen(Config::beside($this->path, 'console.lock'), 'c');
        if ($lock === false) {
            throw new \RuntimeException('cannot open the console\'s lock beside ' . $this->path);
        }
        @chmod(Config::beside($this->path, 'console.lock'), 0600);
        try {
            flock($lock, LOCK_EX);
            $text = $this->readBreakpoints();
            $current = $text === null ? [] : json_decode($text, true);
            if (!is_array($current)) {
                throw new \UnexpectedValueException("$this->path is not a JSON object: fix it by hand first");
            }
            $new = $change($current);
            $this->replace(json_encode($new, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE) . "\n");
            return $new;
        } finally {
            flock($lock, LOCK_UN);
            fclose($lock);
        }
    }

    private function replace(string $text): void
    {
        $folder = dirname($this->path);
        $temporary = $folder . '/.' . basename($this->path) . '.' . bin2hex(random_bytes(6));
        $old = umask(0077);
        try {
            $written = @file_put_contents($temporary, $text);
        } finally {
            umask($old);
        }
        clearstatcache(true, $this->path);
        $owner = @fileowner($this->path);
        if ($written !== strlen($text) || !@chmod($temporary, 0600)
            // Made by root (the temporary file is root's): the owner of the file it replaces.
            || (@fileowner($temporary) === 0 && $owner !== false && $owner !== 0 && !@chown($temporary, $owner))
            || !@rename($temporary, $this->path)) {
            @unlink($temporary);
            throw new \RuntimeException("cannot write the breakpoints file $this->path");
        }
    }

    public function status(): array
    {
        return [StatusFolder::beside($this->path)->read(), StateFile::beside($this->path)->read()];
    }

    /** The results file the breakpoints file names (its "sink"). */
    public function resultsFile(): string
    {
        $text = $this->readBreakpoints();
        try {
            return Config::fromText($this->path, $text ?? '{}')->sink;
        } catch (ConfigError) {
            return Config::beside($this->path, 'results.jsonl');
        }
    }

    public function results(?string $cursor, int $limit): array
    {
        $file = $this->resultsFile();
        $handle = @fopen($file, 'rb');
        if ($handle === false) {
            return ['records' => [], 'next' => '0'];
        }
        try {
            $size = fstat($handle)['size'];
            $offset = $cursor === null ? max(0, $size - self::TAIL_BYTES) : (int) $cursor;
            if ($offset > $size) {
                $offset = 0; // the file was started anew
            }
            fseek($handle, $offset);
            if ($cursor === null && $offset > 0) {
                fgets($handle); // a line cut by the start
                $offset = ftell($handle);
            }
            $records = [];
            $read = 0;
            // The first look keeps the last $limit of the tail.
            $most = $cursor === null ? PHP_INT_MAX : $limit;
            while (count($records) < $most && $read < self::READ_BYTES && ($line = fgets($handle)) !== false) {
                if (!str_ends_with($line, "\n")) {
                    break; // still being written
                }
                $record = json_decode($line, true);
                if (is_array($record) && isset($record['type'])) {
                    $records[] = ['cursor' => (string) $offset, 'record' => $record];
                }
                $offset += strlen($line);
                $read += strlen($line);
            }
            if ($cursor === null && count($records) > $limit) {
                $records = array_slice($records, -$limit);
            }
            return ['records' => $records, 'next' => (string) $offset];
        } finally {
            fclose($handle);
        }
    }

    public function result(string $cursor): ?array
    {
        if (!preg_match('/^[0-9]{1,18}$/', $cursor)) {
            return null;
        }
        $handle = @fopen($this->resultsFile(), 'rb');
        if ($handle === false) {
            return null;
        }
        try {
            fseek($handle, (int) $cursor);
            $line = fgets($handle);
            $record = is_string($line) && str_ends_with($line, "\n") ? json_decode($line, true) : null;
            return is_array($record) && isset($record['type']) ? $record : null;
        } finally {
            fclose($handle);
        }
    }

    public function agentMessages(int $limit): array
    {
        $file = Config::beside($this->path, 'status.log');
        $handle = @fopen($file, 'rb');
        if ($handle === false) {
            return [];
        }
        try {
            $size = fstat($handle)['size'];
            fseek($handle, max(0, $size - 65536));
            $lines = explode("\n", (string) stream_get_contents($handle));
            if ($size > 65536) {
                array_shift($lines);
            }
            return array_slice(array_values(array_filter($lines, 'strlen')), -$limit);
        } finally {
            fclose($handle);
        }
    }
}
