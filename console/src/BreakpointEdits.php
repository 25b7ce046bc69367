<?php
declare(strict_types=1);

namespace Moorlantern\Console;

use Moorlantern\Agent\Config;

/**
 * The console's changes to the breakpoints document: a breakpoint added or
 * edited (checked whole first: the file under the source root, the line in
 * it, every statement by the extension, the template's placeholders), one
 * removed, disabled or enabled again.
 *
 * A disabled breakpoint is moved to "disabledBreakpoints", a list of the
 * document that the agent does not read: it is registered by no request,
 * and comes back as it was when enabled. Keys of an entry that the console
 * does not know are kept as they are.
 */
final class BreakpointEdits
{
    public const DISABLED = 'disabledBreakpoints';
    public const LEVELS = ['INFO', 'DEBUG', 'WARNING', 'ERROR'];
    /** The keys the console writes; an entry's others are kept. */
    private const FIELDS = ['type', 'id', 'file', 'line', 'condition', 'expressions', 'level', 'format', 'maxDepth', 'hits'];

    public function __construct(private readonly string $path, private readonly SourceTree $tree)
    {
    }

    /**
     * The entry that $input describes, checked; the document with it in
     * place of the one with its type and id, or added.
     */
    public function save(array $document, array $input): array
    {
        $errors = [];
        $type = $input['type'] ?? null;
        if ($type !== 'snapshot' && $type !== 'logpoint') {
            throw new InvalidBreakpoint(['type' => 'must be "snapshot" or "logpoint"']);
        }
        $file = is_string($input['file'] ?? null) ? $input['file'] : '';
        $lines = null;
        try {
            $text = $this->tree->read($file)['text'];
            $lines = substr_count($text, "\n") + (str_ends_with($text, "\n") || $text === '' ? 0 : 1);
        } catch (PathRefused $e) {
            $errors['file'] = $e->getMessage();
        }
        $line = $input['line'] ?? null;
        if (!is_int($line) || $line < 1 || ($lines !== null && $line > $lines)) {
            $errors['line'] = 'must be a line of the file' . ($lines !== null ? " (1 to $lines)" : '');
        }
        $entry = ['type' => $type, 'id' => '', 'file' => $file, 'line' => $line];
        $condition = $input['condition'] ?? '';
        if (!is_string($condition)) {
            $errors['condition'] = 'must be text';
        } elseif (trim($condition) !== '') {
            $entry['condition'] = $condition;
            if (($why = StatementCheck::refusal($condition)) !== null) {
                $errors['condition'] = $why;
            }
        }
        $expressions = $input['expressions'] ?? [];
        if (!is_array($expressions) || !array_is_list($expressions)) {
            $errors['expressions'] = 'must be a list';
            $expressions = [];
        }
        foreach ($expressions as $i => $expression) {
            $why = is_string($expression) ? StatementCheck::refusal($expression) : 'must be text';
            if ($why !== null) {
                $errors["expressions.$i"] = $why;
            }
        }
        if ($expressions !== []) {
            $entry['expressions'] = $expressions;
        }
        if ($type === 'logpoint') {
            $level = $input['level'] ?? 'INFO';
            if (!in_array($level, self::LEVELS, true)) {
                $errors['level'] = 'must be one of ' . implode(', ', self::LEVELS);
            }
            $format = $input['format'] ?? '';
            if (!is_string($format) || trim($format) === '') {
                $errors['format'] = 'a logpoint needs a message';
            } elseif (($why = self::placeholderProblem($format, count($expressions))) !== null) {
                $errors['format'] = $why;
            }
            $entry += ['level' => $level, 'format' => $format];
        } else {
            $maxDepth = $input['maxDepth'] ?? 0;
            if (!is_int($maxDepth) || $maxDepth < 0) {
                $errors['maxDepth'] = 'must be 0 (every frame) or more';
            }
            $hits = $input['hits'] ?? 1;
            if (!is_int($hits) || $hits < 1) {
                $errors['hits'] = 'must be at least 1';
            }
            $entry += ['maxDepth' => $maxDepth, 'hits' => $hits];
        }
        if ($errors !== []) {
            throw new InvalidBreakpoint($errors);
        }
        $id = $input['id'] ?? null;
        $list = self::list($document, 'breakpoints');
        $found = null;
        if (is_string($id) && $id !== '') {
            $found = self::find($list, $type, $id);
            if ($found === null) {
                throw new InvalidBreakpoint(['id' => "there is no $type \"$id\" (removed meanwhile?)"]);
            }
            $entry['id'] = $id;
            $list[$found] = $entry + array_diff_key($list[$found], array_flip(self::FIELDS));
        } else {
            $entry['id'] = self::newId($document, $type, $file, $line);
            $list[] = $entry;
        }
        $document['breakpoints'] = $list;
        $document['sourceRoot'] ??= $this->tree->root;
        $this->checkWithAgent($document, $type, $entry['id']);
        return $document;
    }

    public function remove(array $document, string $type, string $id): array
    {
        foreach (['breakpoints', self::DISABLED] as $key) {
            $list = self::list($document, $key);
            $at = self::find($list, $type, $id);
            if ($at !== null) {
                array_splice($list, $at, 1);
                $document[$key] = $list;
                return self::withoutEmptyDisabled($document);
            }
        }
        throw new InvalidBreakpoint(['id' => "there is no $type \"$id\""]);
    }

    public function setEnabled(array $document, string $type, string $id, bool $enabled): array
    {
        [$from, $to] = $enabled ? [self::DISABLED, 'breakpoints'] : ['breakpoints', self::DISABLED];
        $source = self::list($document, $from);
        $at = self::find($source, $type, $id);
        if ($at === null) {
            throw new InvalidBreakpoint(['id' => "there is no " . ($enabled ? 'disabled' : 'enabled') . " $type \"$id\""]);
        }
        $target = self::list($document, $to);
        if (self::find($target, $type, $id) !== null) {
            throw new InvalidBreakpoint(['id' => "the id of $type \"$id\" is taken"]);
        }
        $target[] = $source[$at];
        array_splice($source, $at, 1);
        $document[$from] = $source;
        $document[$to] = $target;
        return self::withoutEmptyDisabled($document);
    }

    /** "$2" in a template of two expressions would stay as written: say so before it is saved. */
    public static function placeholderProblem(string $format, int $expressions): ?string
    {
        preg_match_all('/(?<!\$)\$(0|[1-9][0-9]*)/', $format, $m);
        foreach ($m[1] as $index) {
            if ((int) $index >= $expressions) {
                return "\$$index names expression #" . ((int) $index + 1) . ', and there '
                    . ($expressions === 1 ? 'is 1 expression' : "are $expressions expressions");
            }
        }
        return null;
    }

    private function checkWithAgent(array $document, string $type, string $id): void
    {
        try {
            $config = Config::fromArray($this->path, $document);
        } catch (\Moorlantern\Agent\ConfigError $e) {
            throw new InvalidBreakpoint(['document' => $e->getMessage()]);
        }
        foreach ($config->invalid as $message) {
            if (str_contains($message, "\"$id\"")) {
                throw new InvalidBreakpoint(['document' => $message]);
            }
        }
        foreach ($config->breakpoints as $breakpoint) {
            if ($breakpoint->key() === "$type:$id") {
                return;
            }
        }
        throw new InvalidBreakpoint(['document' => "the agent would not read $type \"$id\""]);
    }

    private static function newId(array $document, string $type, string $file, int $line): string
    {
        $stem = strtolower((string) preg_replace('/[^A-Za-z0-9]+/', '-', pathinfo($file, PATHINFO_FILENAME))) . "-$line";
        $taken = [];
        foreach ([...self::list($document, 'breakpoints'), ...self::list($document, self::DISABLED)] as $entry) {
            $taken[(string) ($entry['id'] ?? '')] = true;
        }
        for ($n = 1; isset($taken[$id = $n === 1 ? $stem : "$stem-$n"]); $n++) {
        }
        return $id;
    }

    private static function list(array $document, string $key): array
    {
        $list = $document[$key] ?? [];
        if (!is_array($list) || !array_is_list($list)) {
            throw new InvalidBreakpoint(['document' => "\"$key\" of the breakpoints file is not a list: fix it by hand first"]);
        }
        return $list;
    }

    private static function find(array $list, string $type, string $id): ?int
    {
        foreach ($list as $i => $entry) {
            if (is_array($entry) && ($entry['id'] ?? null) === $id && ($entry['type'] ?? 'snapshot') === $type) {
                return $i;
            }
        }
        return null;
    }

    private static function withoutEmptyDisabled(array $document): array
    {
        if (($document[self::DISABLED] ?? null) === []) {
            unset($document[self::DISABLED]);
        }
        return $document;
    }
}
