<?php
declare(strict_types=1);

namespace Moorlantern\Console;

/**
 * The console's requests, each answered after Access let it through:
 *
 *     GET  /                      the page (web/index.html), /assets/app.js and /assets/app.css its code and style
 *     GET  /api/session           the CSRF token of the session, where the breakpoints are, whether statements can be checked
 *     GET  /api/files             the files under the source root
 *     GET  /api/file?path=P       one of them
 *     POST /api/validate          {"statement"}: whether the extension accepts it, and why not
 *     GET  /api/breakpoints       every breakpoint with how it fares, the file's problems, the agent's messages
 *     POST /api/breakpoints/save  a breakpoint added or edited; /remove, /disable, /enable {"type", "id"}
 *     GET  /api/results?cursor=C  result records after C (without it: the latest), snapshots without their values
 *     GET  /api/result?cursor=C   one record whole
 *
 * A store that cannot be reached (Redis away or too slow) is answered with
 * 503 and why; a change it refuses (a document that is no JSON object, one
 * beaten by others at every attempt) with 409.
 */
final class Console
{
    /** Result records per answer at most. */
    public const RESULTS_PER_LOOK = 500;
    private const ASSETS = ['/assets/app.js' => 'text/javascript; charset=utf-8', '/assets/app.css' => 'text/css; charset=utf-8'];

    private readonly Access $access;

    /** @param Storage|null $storage null: the settings' (Settings::storage()), made at the first request that needs it */
    public function __construct(private readonly Settings $settings, private ?Storage $storage = null)
    {
        $this->access = new Access($settings);
    }

    private function storage(): Storage
    {
        try {
            return $this->storage ??= $this->settings->storage();
        } catch (\Moorlantern\Agent\ConfigError $e) {
            throw new StorageUnavailable($e->getMessage(), 0, $e);
        }
    }

    public function handle(Request $request): Response
    {
        $session = $this->access->check($request);
        if ($session instanceof Response) {
            return $session;
        }
        try {
            $response = $this->route($request, $session);
        } catch (InvalidBreakpoint $e) {
            $response = Response::error(422, 'not saved', ['errors' => $e->errors]);
        } catch (StorageUnavailable $e) {
            $response = Response::error(503, $e->getMessage());
        } catch (\UnexpectedValueException $e) {
            $response = Response::error(409, $e->getMessage());
        } catch (\Throwable $e) {
            $response = Response::error(500, $e->getMessage());
        }
        return $session->new ? $response->with('Set-Cookie', $this->access->cookie($session, $request)) : $response;
    }

    private function route(Request $request, Session $session): Response
    {
        $get = $request->method === 'GET' || $request->method === 'HEAD';
        return match (true) {
            $get && $request->path === '/' => $this->file(dirname(__DIR__) . '/web/index.html', 'text/html; charset=utf-8'),
            $get && isset(self::ASSETS[$request->path])
                => $this->file(dirname(__DIR__) . $request->path, self::ASSETS[$request->path]),
            // The browser asks for it by itself; the console has none.
            $get && $request->path === '/favicon.ico' => new Response(204, ''),
            $get && $request->path === '/api/session' => Response::json(['csrf' => $session->csrf(),
                'breakpointsFile' => $this->storage()->where(), 'sourceRoot' => $this->tree()->root,
                'statementsChecked' => StatementCheck::available(), 'levels' => BreakpointEdits::LEVELS]),
            $get && $request->path === '/api/files' => Response::json($this->tree()->files()),
            $get && $request->path === '/api/file' => $this->source($request->query['path'] ?? ''),
            $get && $request->path === '/api/breakpoints' => $this->breakpoints(),
            $get && $request->path === '/api/results' => $this->results($request->query['cursor'] ?? null),
            $get && $request->path === '/api/result' => $this->result($request->query['cursor'] ?? ''),
            !$get && $request->path === '/api/validate' => $this->validate($request),
            !$get && str_starts_with($request->path, '/api/breakpoints/') => $this->edit($request),
            default => Response::error(404, 'no such page'),
        };
    }

    private function file(string $file, string $type): Response
    {
        $body = @file_get_contents($file);
        return $body === false ? Response::error(404, 'missing: ' . basename($file) . ' (build the console: npm run build)')
            : new Response(200, $body, ['Content-Type' => $type]);
    }

    private function tree(): SourceTree
    {
        $text = $this->storage()->readBreakpoints();
        $document = $text === null ? null : json_decode($text, true);
        $root = is_array($document) && is_string($document['sourceRoot'] ?? null) ? $document['sourceRoot']
            : dirname($this->storage()->name());
        return new SourceTree($root);
    }

    private function source(string $path): Response
    {
        try {
            return Response::json(['path' => $path] + $this->tree()->read($path));
        } catch (PathRefused $e) {
            return Response::error($e->status, "$path: {$e->getMessage()}");
        }
    }

    private function breakpoints(): Response
    {
        [$folded, $recorded] = $this->storage()->status();
        $text = $this->storage()->readBreakpoints();
        $messages = $this->storage()->agentMessages(200);
        return Response::json(BreakpointStatus::of($this->storage()->name(), $text, $this->tree(), $folded, $recorded, $messages)
            + ['messages' => array_slice($messages, -50)]);
    }

    private function results(?string $cursor): Response
    {
        $found = $this->storage()->results($cursor, self::RESULTS_PER_LOOK);
        $tree = $this->tree();
        foreach ($found['records'] as &$item) {
            $record = &$item['record'];
            $item['path'] = is_string($record['file'] ?? null) ? $tree->relative($record['file']) : null;
            if (($record['type'] ?? null) === 'snapshot') {
                $snapshot = is_array($record['snapshot'] ?? null) ? $record['snapshot'] : [];
                $record['snapshot'] = ['frames' => count($snapshot['frames'] ?? []),
                    'expressions' => count($snapshot['expressions'] ?? []), 'cut' => $snapshot['cut'] ?? null];
            }
            unset($record);
        }
        unset($item);
        return Response::json($found);
    }

    private function result(string $cursor): Response
    {
        $record = $this->storage()->result($cursor);
        if ($record === null) {
            return Response::error(404, 'no result record there');
        }
        $tree = $this->tree();
        foreach ($record['snapshot']['frames'] ?? [] as $i => $frame) {
            $record['snapshot']['frames'][$i]['path'] = is_string($frame['file'] ?? null) ? $tree->relative($frame['file']) : null;
        }
        return Response::json(['cursor' => $cursor, 'record' => $record,
            'path' => is_string($record['file'] ?? null) ? $tree->relative($record['file']) : null]);
    }

    private function validate(Request $request): Response
    {
        $statement = $request->json()['statement'] ?? null;
        if (!is_string($statement)) {
            return Response::error(400, 'expected {"statement": "..."}');
        }
        $reason = StatementCheck::refusal($statement);
        return Response::json(['valid' => $reason === null, 'reason' => $reason]);
    }

    private function edit(Request $request): Response
    {
        $input = $request->json() ?? throw new InvalidBreakpoint(['request' => 'expected a JSON object']);
        $action = substr($request->path, strlen('/api/breakpoints/'));
        $edits = new BreakpointEdits($this->storage()->name(), $this->tree());
        $type = is_string($input['type'] ?? null) ? $input['type'] : '';
        $id = is_string($input['id'] ?? null) ? $input['id'] : '';
        $change = match ($action) {
            'save' => fn(array $document): array => $edits->save($document, $input),
            'remove' => fn(array $document): array => $edits->remove($document, $type, $id),
            'disable', 'enable' => fn(array $document): array => $edits->setEnabled($document, $type, $id, $action === 'enable'),
            default => null,
        };
        if ($change === null) {
            return Response::error(404, 'no such change');
        }
        $saved = null;
        $this->storage()->updateBreakpoints(function (array $document) use ($change, &$saved): array {
            $new = $change($document);
            $saved = $new;
            return $new;
        });
        return Response::json(['saved' => true, 'id' => self::lastSavedId($saved, $input)]);
    }

    /** The id of the entry saved: the one given, or the new one (the last of its list). */
    private static function lastSavedId(?array $document, array $input): ?string
    {
        if (is_string($input['id'] ?? null) && $input['id'] !== '') {
            return $input['id'];
        }
        $list = $document['breakpoints'] ?? [];
        $last = is_array($list) ? end($list) : null;
        return is_array($last) ? ($last['id'] ?? null) : null;
    }

    /** The breakpoints file of a console started on a source root without one yet. */
    public static function newDocument(string $sourceRoot): array
    {
        return ['sourceRoot' => $sourceRoot, 'breakpoints' => []];
    }
}
