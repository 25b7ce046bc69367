<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * The application's files under its source root, read-only. A path is
 * relative to the root; one that is absolute, holds a NUL byte or a ".."
 * part, or whose real path (every symlink resolved) is not inside the
 * root's real path, is refused.
 */
final class SourceTree
{
    /** Files listed at most; past that the list says it was cut. */
    public const MAX_FILES = 20000;
    /** Bytes of a file shown at most. */
    public const MAX_BYTES = 4 << 20;
    /** Folders not listed: version control, and the dependencies' own trees stay searchable by path. */
    private const SKIPPED = ['.git', '.hg', '.svn', 'node_modules'];

    private readonly string|false $realRoot;

    public function __construct(public readonly string $root)
    {
        $this->realRoot = realpath($root);
    }

    /** The real path of the file $path names under the root; a PathRefused says why not. */
    public function resolve(string $path): string
    {
        if ($path === '' || str_contains($path, "\0")) {
            throw new PathRefused('the path is empty or holds a NUL byte');
        }
        if ($path[0] === '/' || $path[0] === '\\') {
            throw new PathRefused('the path must be relative to the source root');
        }
        if (in_array('..', preg_split('#[/\\\\]#', $path), true)) {
            throw new PathRefused('the path must not have ".." parts');
        }
        if ($this->realRoot === false) {
            throw new PathRefused("the source root $this->root cannot be read");
        }
        $real = realpath($this->realRoot . '/' . $path);
        if ($real === false || !$this->inside($real)) {
            throw $real === false ? new PathRefused('no such file', 404) : new PathRefused('the path leads out of the source root');
        }
        if (!is_file($real)) {
            throw new PathRefused('not a file', 404);
        }
        return $real;
    }

    /** The path relative to the root of a file given by its real or registered path, or null when it is outside. */
    public function relative(string $file): ?string
    {
        if ($this->realRoot === false) {
            return null;
        }
        $real = realpath($file);
        if ($real !== false && $this->inside($real)) {
            return substr($real, strlen($this->realRoot) + 1);
        }
        $root = rtrim($this->root, '/') . '/';
        return str_starts_with($file, $root) && !in_array('..', explode('/', substr($file, strlen($root))), true)
            ? substr($file, strlen($root)) : null;
    }

    /** @return array{text: string, cut: bool} the file's bytes, at most MAX_BYTES */
    public function read(string $path): array
    {
        $real = $this->resolve($path);
        $text = @file_get_contents($real, false, null, 0, self::MAX_BYTES + 1);
        if ($text === false) {
            throw new PathRefused('the file cannot be read');
        }
        return ['text' => substr($text, 0, self::MAX_BYTES), 'cut' => strlen($text) > self::MAX_BYTES];
    }

    /**
     * The files under the root, sorted, as relative paths. Symlinks to
     * folders are not followed; a symlink to a file is listed when its
     * target is inside the root.
     *
     * @return array{files: list<string>, cut: bool}
     */
    public function files(): array
    {
        if ($this->realRoot === false) {
            return ['files' => [], 'cut' => false];
        }
        $files = [];
        $cut = false;
        $folders = [''];
        while ($folders !== [] && !$cut) {
            $folder = array_shift($folders);
            $names = @scandir($this->realRoot . ($folder === '' ? '' : "/$folder")) ?: [];
            foreach ($names as $name) {
                if ($name === '.' || $name === '..' || in_array($name, self::SKIPPED, true)) {
                    continue;
                }
                $relative = $folder === '' ? $name : "$folder/$name";
                $full = "$this->realRoot/$relative";
                if (is_link($full)) {
                    $real = realpath($full);
                    if ($real !== false && is_file($real) && $this->inside($real)) {
                        $files[] = $relative;
                    }
                } elseif (is_dir($full)) {
                    $folders[] = $relative;
                } elseif (is_file($full)) {
                    $files[] = $relative;
                }
                if (count($files) >= self::MAX_FILES) {
                    $cut = true;
                    break;
                }
            }
        }
        sort($files, SORT_STRING);
        return ['files' => $files, 'cut' => $cut];
    }

    private function inside(string $real): bool
    {
        return $real === $this->realRoot || str_starts_with($real, rtrim((string) $this->realRoot, '/') . '/');
    }
}
