<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\Breakpoint;
use Moorlantern\Agent\BreakpointType;
use Moorlantern\Agent\Config;
use Moorlantern\Agent\ConfigError;
use Moorlantern\Agent\RecordedState;
use Moorlantern\Agent\StatusFolder;
use Moorlantern\Agent\Viewer;

/**
 * Every breakpoint of the document with how it fares: the agent's own
 * words for it (the line of `moorlantern-view --status`) and the same as
 * data, for the source view to mark its line: the latest report's state,
 * the line it was placed before and the code it is in, the counts of every
 * process, when it was last seen and hit, and whether a snapshot was
 * captured as often as it asked for.
 */
final class BreakpointStatus
{
    /**
     * A breakpoint that no request reported yet gets the agent's latest
     * message that names it ("agentSaid"): the extension's refusal, say,
     * which keeps it out of every request.
     *
     * @param list<string> $messages the agent's status log, oldest first
     * @return array{breakpoints: list<array>, disabled: list<array>, invalid: list<string>, error: ?string}
     */
    public static function of(string $path, ?string $text, SourceTree $tree, array $folded, RecordedState $recorded,
        array $messages = []): array
    {
        $document = $text === null ? [] : json_decode($text, true);
        $out = ['breakpoints' => [], 'disabled' => [], 'invalid' => [], 'error' => null];
        try {
            $config = Config::fromArray($path, is_array($document) ? $document : null);
        } catch (ConfigError $e) {
            $out['error'] = $e->getMessage();
            return $out;
        }
        $out['invalid'] = $config->invalid;
        $byKey = [];
        foreach ($config->breakpoints as $breakpoint) {
            $byKey[$breakpoint->key()] = $breakpoint;
        }
        foreach ($document['breakpoints'] ?? [] as $entry) {
            if (!is_array($entry)) {
                continue;
            }
            $key = ($entry['type'] ?? 'snapshot') . ':' . ($entry['id'] ?? '');
            $breakpoint = $byKey[$key] ?? null;
            $view = self::entry($entry, $tree, $breakpoint?->file);
            if ($breakpoint !== null) {
                $view['status'] = self::status($config, $breakpoint, $folded[$breakpoint->statusKey()] ?? null, $recorded);
                if ($view['status']['state'] === 'unreported') {
                    $view['status']['agentSaid'] = self::latestNaming($messages, "{$breakpoint->type->value} \"$breakpoint->id\"");
                }
                unset($byKey[$key]); // an id used twice: the agent uses the first
            } else {
                $view['status'] = ['text' => 'not used by the agent (see the problems of the file)', 'state' => 'invalid'];
            }
            $out['breakpoints'][] = $view;
        }
        foreach ($document[BreakpointEdits::DISABLED] ?? [] as $entry) {
            if (is_array($entry)) {
                $file = is_string($entry['file'] ?? null) ? $entry['file'] : '';
                $absolute = str_starts_with($file, '/') ? $file : rtrim($config->sourceRoot, '/') . "/$file";
                $out['disabled'][] = self::entry($entry, $tree, $absolute)
                    + ['status' => ['text' => 'disabled: not registered', 'state' => 'disabled']];
            }
        }
        return $out;
    }

    /** @param list<string> $messages */
    private static function latestNaming(array $messages, string $name): ?string
    {
        for ($i = count($messages) - 1; $i >= 0; $i--) {
            if (str_contains($messages[$i], $name)) {
                return $messages[$i];
            }
        }
        return null;
    }

    private static function entry(array $entry, SourceTree $tree, ?string $absolute): array
    {
        return ['type' => $entry['type'] ?? 'snapshot', 'id' => (string) ($entry['id'] ?? ''),
            'file' => $entry['file'] ?? null, 'path' => $absolute !== null ? $tree->relative($absolute) : null,
            'line' => $entry['line'] ?? null, 'condition' => $entry['condition'] ?? '',
            'expressions' => $entry['expressions'] ?? [], 'level' => $entry['level'] ?? 'INFO',
            'format' => $entry['format'] ?? '', 'maxDepth' => $entry['maxDepth'] ?? 0, 'hits' => $entry['hits'] ?? 1];
    }

    private static function status(Config $config, Breakpoint $breakpoint, ?array $entry, RecordedState $recorded): array
    {
        $alone = new Config($config->path, $config->sourceRoot, $config->sink, $config->limits, [$breakpoint]);
        $line = rtrim(Viewer::status($alone, $entry === null ? [] : [$breakpoint->statusKey() => $entry], $recorded), "\n");
        // The line starts with the breakpoint's name, as Viewer names it.
        $root = rtrim($config->sourceRoot, '/') . '/';
        $file = str_starts_with($breakpoint->file, $root) ? substr($breakpoint->file, strlen($root)) : $breakpoint->file;
        $name = "{$breakpoint->type->value} $breakpoint->id $file:$breakpoint->line: ";
        $status = ['text' => str_starts_with($line, $name) ? substr($line, strlen($name)) : $line, 'state' => 'unreported',
            'captured' => $breakpoint->type === BreakpointType::Snapshot && $recorded->capturedEnough($breakpoint)];
        if ($entry === null || !$entry['p']) {
            return $status;
        }
        $reports = $entry['p'];
        uasort($reports, fn(array $a, array $b): int => $b['t'] <=> $a['t']);
        $latest = reset($reports);
        $counts = array_pad(array_slice($entry['n'], 0, count(StatusFolder::COUNTS)), count(StatusFolder::COUNTS), 0);
        return ['state' => (string) ($latest['s'] ?? 'unknown'), 'placedLine' => $latest['l'] ?? null,
            'placedIn' => $latest['in'] ?? null, 'counts' => array_combine(StatusFolder::COUNTS, $counts),
            'seen' => $entry['seen'], 'hit' => $entry['hit']] + $status;
    }
}
