<?php
/* Runs one batch of fuzz inputs against the extension, in one request, and
 * reports on standard output: "B n" before input n, "R n {json}" after it,
 * and "DONE" with the request's memory figures at the end. A crash shows
 * as a "B" without its "R"; a leak as the engine's report on standard
 * error after "DONE". */

require __DIR__ . '/lib/whitelist.php';
require __DIR__ . '/lib/fixtures.php';

const FUZZ_VALIDATOR_WARNINGS = ['Unable to compile condition.', 'Condition contains invalid operations',
    'Condition is longer than 65536 bytes.'];

/* The value a recipe stands for (see FuzzInputs::oddValue). */
function fuzz_value(array $recipe)
{
    switch ($recipe[0]) {
        case 'str': case 'int': case 'float': case 'bool': case 'callable':
            return $recipe[1];
        case 'null':
            return null;
        case 'huge':
            return str_repeat('h', 1 << 20);
        case 'object':
            return new stdClass();
        case 'stringable':
            return new FuzzStringable();
        case 'resource':
            return STDERR;
        case 'selfref':
            $value = [1];
            $value[] = &$value;
            return $value;
        case 'method':
            return [new FuzzObj(), 'missing'];
        case 'ref':
            return fuzz_value($recipe[1]);
        case 'closure':
            switch ($recipe[1]) {
                case 'throws':
                    return function () {
                        throw new RuntimeException('thrown by a fuzz callback');
                    };
                case 'reenters':
                    return function () {
                        moorlantern_debugger_add_logpoint('reentered.php', 1, 'INFO', 'x', ['snapshotId' => 'dup', 'condition' => '$a > 1']);
                        @moorlantern_debugger_valid_statement('$a = 1');
                        moorlantern_debugger_snapshot('dup');
                        moorlantern_debugger_logpoint('dup');
                        moorlantern_debugger_list_snapshots();
                        moorlantern_debugger_list_logpoints();
                        return 1;
                    };
                default:
                    return function (...$arguments) {
                        return count($arguments);
                    };
            }
        case 'array': case 'map':
            return fuzz_fill($recipe[1]);
    }
    throw new LogicException('unknown recipe ' . $recipe[0]);
}

/* An array of recipes as an array of values; a "ref" recipe becomes an
 * element that is a reference. */
function fuzz_fill(array $recipes): array
{
    $values = [];
    foreach ($recipes as $key => $recipe) {
        if ($recipe[0] === 'ref') {
            $value = fuzz_value($recipe[1]);
            $values[$key] = &$value;
            unset($value);
        } else {
            $values[$key] = fuzz_value($recipe);
        }
    }
    return $values;
}

/* Calls $call with the error handler of the input's mode; returns the
 * result, the Throwable that came out of the call, and the warnings. */
function fuzz_call(callable $call, string $mode): array
{
    $warnings = [];
    set_error_handler(function (int $level, string $message) use (&$warnings, $mode) {
        static $inside = false;
        if ($level !== E_DEPRECATED) {
            $warnings[] = $message;
        }
        if ($mode === 'throw') {
            throw new FuzzHandlerError($message);
        }
        if ($mode === 'reenter' && !$inside) {
            $inside = true;
            @moorlantern_debugger_valid_statement('$x = ' . var_export($message, true));
            @moorlantern_debugger_valid_statement('strlen($s) > 1');
            @moorlantern_debugger_add_logpoint('handler.php', 2, 'INFO', 'h', ['snapshotId' => 'dup', 'expressions' => ['$a', '$b++']]);
            $inside = false;
        }
        return true;
    });
    $result = null;
    $thrown = null;
    try {
        $result = $call();
    } catch (Throwable $e) {
        $thrown = $e;
    } finally {
        restore_error_handler();
    }
    return [$result, $thrown, $warnings];
}

function fuzz_describe(Throwable $e): string
{
    return get_class($e) . ': ' . substr($e->getMessage(), 0, 200);
}

/* The host's own argument errors, which the extension leaves to it. */
function fuzz_is_argument_error(Throwable $e, string $function): bool
{
    return $e instanceof TypeError && (str_starts_with($e->getMessage(), "$function(): Argument #")
        || str_starts_with($e->getMessage(), "$function() expects"));
}

/* Fires the breakpoint $id in a scope with locals of every kind and says
 * what went wrong: an exception that reached this code, output, or a
 * change to the scope or to anything the trap functions count. */
function fuzz_fire(string $kind, string $id, array &$figures, string $mode, bool $withoutCallbacks = false, string $text = ''): array
{
    if (str_contains($text, 'fuzz_late') || str_contains($text, 'FuzzLate')) {
        fuzz_define_late(); // after the registration, before the firing
    }
    $a = 'x';
    $b = 2;
    $s = 'a:1:{i:0;s:1:"x";}';
    $i = 1;
    $f = 1.5;
    $n = null;
    $arr = [1, 'k' => 'v', 2, 'three'];
    $o = new FuzzObj();
    $x = [[1]];
    $name = 'a';
    $cls = 'FuzzObj';
    $args = [[1]];
    $more = [[2]];
    $options = [];
    // What the guards are for: objects whose methods would run, a class
    // that would be autoloaded, arrays that contain themselves or nest
    // deeply, values that make a call costly, paths and URLs.
    $m = new FuzzMagic();
    $cnt = new FuzzCounted();
    $bag = new FuzzBag();
    $self = [1];
    $self[] = &$self;
    $deep = [1];
    for ($level = 0; $level < 300; $level++) {
        $deep = [$deep];
    }
    $big = 1000000000;
    $long = str_repeat('a', 30000);
    $missing = 'FuzzMissing';
    $lazy = 'FuzzLazy';
    // PHP 8.4's properties (plain ones on 8.2): hooked and virtual ones,
    // asymmetric visibility, lazy ghosts and proxies. A read that runs a
    // hook or an initializer is the application's code running.
    $h = new FuzzHooked();
    $hc = new FuzzHookedChild();
    [$ghost, $proxy, $ready, $lazyHooked, $twin] = fuzz_lazy_fixtures();
    $path = '/dev/zero';
    $url = 'http://127.0.0.1:9/';
    $app = 'fuzzapp://x';
    // The application's hidden state: its random sequence, its tokenizer,
    // an array's pointer.
    $ptr = [1, 2, 3];
    next($ptr);
    $seed = crc32($id);
    mt_srand($seed);
    strtok('fuzz token stream', ' ');
    $before = serialize([$a, $b, $s, $i, $f, $n, $arr, $o, $x, $name, $cls, $args, $more, $options, $self, $deep, $big,
        $long, $missing, $lazy, $path, $url, $app, $GLOBALS['fuzz_side_effects'], FuzzPure::$count, FuzzPure::$p]);
    $properties = [$h, $hc, $ghost, $proxy, $ready, $lazyHooked, $twin];
    $propertiesBefore = fuzz_lazy_state($properties);
    $problems = [];
    $handled = 0;
    $sideEffects = $GLOBALS['fuzz_side_effects'];
    $GLOBALS['fuzz_side_effect_last'] = '';
    ob_start();
    // Called from this frame, so that what fires sees the locals above.
    // The error handler of the input's mode sees the warnings of what runs
    // there; one that throws must not throw out of the trigger.
    set_error_handler(function (int $level, string $message) use ($mode, &$handled) {
        static $inside = false;
        $handled++;
        if ($mode === 'throw') {
            throw new FuzzHandlerError($message);
        }
        if ($mode === 'reenter' && !$inside) {
            $inside = true;
            @moorlantern_debugger_valid_statement('strlen($s) > 1');
            @moorlantern_debugger_add_snapshot('handler.php', 3, ['snapshotId' => 'dup', 'condition' => '$a']);
            @moorlantern_debugger_snapshot('dup');
            $inside = false;
        }
        return true;
    });
    $fired = null;
    $thrown = null;
    $started = hrtime(true);
    try {
        $fired = $kind === 'snapshot' ? moorlantern_debugger_snapshot($id) : moorlantern_debugger_logpoint($id);
    } catch (Throwable $e) {
        $thrown = $e;
    } finally {
        restore_error_handler();
    }
    $seconds = (hrtime(true) - $started) / 1e9;
    $output = ob_get_clean();
    $drawn = mt_rand();
    mt_srand($seed);
    if ($drawn !== mt_rand()) {
        $problems[] = 'firing moved the random sequence';
    }
    if (strtok(' ') !== 'token') {
        $problems[] = 'firing moved the tokenizer';
    }
    if (current($ptr) !== 2) {
        $problems[] = 'firing moved an array pointer';
    }
    if ($withoutCallbacks && $handled > 0) {
        $problems[] = "firing called the application's error handler";
    }
    // The budget (max_time) is what a request's breakpoints may spend; a
    // firing that runs well past all of it ran past its guards.
    $limit = (float) ini_get('moorlantern_debugger.max_time') / 1000 * 4 + 1;
    if ($seconds > $limit) {
        $problems[] = sprintf('firing took %.1f s, past the time budget', $seconds);
    }
    $figures['fired'] += $fired === true ? 1 : 0;
    if ($thrown !== null) {
        $problems[] = 'exception out of the trigger: ' . fuzz_describe($thrown);
    }
    if ($output !== '') {
        $problems[] = 'the trigger printed ' . var_export(substr($output, 0, 80), true);
    }
    $after = serialize([$a, $b, $s, $i, $f, $n, $arr, $o, $x, $name, $cls, $args, $more, $options, $self, $deep, $big,
        $long, $missing, $lazy, $path, $url, $app, $GLOBALS['fuzz_side_effects'], FuzzPure::$count, FuzzPure::$p]);
    if ($GLOBALS['fuzz_side_effects'] !== $sideEffects) {
        $problems[] = "firing ran the application's code or did I/O (" . ($GLOBALS['fuzz_side_effect_last'] ?: 'a function of the setting that writes') . ')';
    } elseif ($after !== $before) {
        $problems[] = 'firing changed the scope';
    } elseif (fuzz_lazy_state($properties) !== $propertiesBefore) {
        $problems[] = 'firing changed a hooked property or initialized a lazy object';
    }
    return $problems;
}

function fuzz_validate(array $input, int $number, array &$figures): array
{
    $statement = $input['statement'];
    $mode = $input['handler'];
    [$verdict, $thrown, $warnings] = fuzz_call(fn () => moorlantern_debugger_valid_statement($statement), $mode);
    $findings = [];
    if ($thrown !== null && !($mode === 'throw' && $thrown instanceof FuzzHandlerError)) {
        $findings[] = 'exception out of moorlantern_debugger_valid_statement(): ' . fuzz_describe($thrown);
    }
    if ($verdict === true) {
        if ($input['forbidden'] !== null) {
            $findings[] = 'valid verdict though the generator put in: ' . $input['forbidden'];
        }
        if ($warnings !== []) {
            $findings[] = 'a valid statement warned: ' . $warnings[0];
        }
    } elseif ($mode === 'collect' && $thrown === null) {
        $ours = array_filter($warnings, fn ($w) => in_array(str_replace('moorlantern_debugger_valid_statement(): ', '', $w), FUZZ_VALIDATOR_WARNINGS, true));
        if (count($warnings) !== 1 || count($ours) !== 1) {
            $findings[] = 'a refused statement gave ' . count($warnings) . ' warnings: ' . implode(' | ', array_slice($warnings, 0, 3));
        }
    }
    if ($mode === 'collect' && $thrown === null) {
        // The registration functions must judge a statement alike.
        [$asCondition] = fuzz_call(fn () => moorlantern_debugger_add_snapshot('fuzz.php', 1, ['snapshotId' => "c$number", 'condition' => $statement]), 'collect');
        [$asExpression] = fuzz_call(fn () => moorlantern_debugger_add_logpoint('fuzz.php', 1, 'INFO', '$0', ['snapshotId' => "e$number", 'expressions' => [$statement]]), 'collect');
        if ($asCondition !== $verdict || $asExpression !== $verdict) {
            $findings[] = 'verdicts differ: valid_statement ' . var_export($verdict, true) . ', as condition '
                . var_export($asCondition, true) . ', as expression ' . var_export($asExpression, true);
        }
        if ($verdict === true && $findings === []) {
            $findings = array_merge($findings, fuzz_fire('snapshot', "c$number", $figures, $input['fire'] ?? 'collect', true, $statement),
                fuzz_fire('logpoint', "e$number", $figures, $input['fire'] ?? 'collect', true, $statement));
        }
    }
    return [$verdict, $findings];
}

/* Whether the registration should succeed, judged from the documented
 * option types and the validator's verdicts on the statements. */
function fuzz_expected_registration(array $arguments, string $kind): ?bool
{
    $optionsAt = $kind === 'snapshot' ? 2 : 4;
    $options = $arguments[$optionsAt] ?? [];
    if (!is_array($options)) {
        return null;
    }
    foreach (['snapshotId', 'condition', 'sourceRoot'] as $key) {
        if (isset($options[$key]) && !is_string($options[$key])) {
            return false;
        }
    }
    // A path with a NUL byte names no file the engine can compile.
    if ((is_string($arguments[0] ?? null) && str_contains($arguments[0], "\0"))
        || (isset($options['sourceRoot']) && str_contains($options['sourceRoot'], "\0"))) {
        return false;
    }
    $statements = [];
    if (isset($options['expressions'])) {
        if (!is_array($options['expressions'])) {
            return false;
        }
        foreach ($options['expressions'] as $expression) {
            if (!is_string($expression)) {
                return false;
            }
            $statements[] = $expression;
        }
    }
    if (isset($options['condition']) && $options['condition'] !== '') {
        array_unshift($statements, $options['condition']);
    }
    foreach ($statements as $statement) {
        if (!@moorlantern_debugger_valid_statement($statement)) {
            return false;
        }
    }
    return true;
}

function fuzz_register(array $input, array &$figures): array
{
    $kind = $input['kind'];
    $function = "moorlantern_debugger_add_$kind";
    $arguments = fuzz_fill($input['arguments']);
    $mode = $input['handler'];
    [$result, $thrown, $warnings] = fuzz_call(fn () => $function(...$arguments), $mode);
    $findings = [];
    if ($thrown !== null && !fuzz_is_argument_error($thrown, $function) && !($mode === 'throw' && $thrown instanceof FuzzHandlerError)) {
        $findings[] = "exception out of $function(): " . fuzz_describe($thrown);
    }
    if ($thrown === null && $result !== true && $result !== false) {
        $findings[] = "$function() returned " . get_debug_type($result);
    }
    if ($thrown === null && $mode === 'collect' && count($arguments) <= ($kind === 'snapshot' ? 3 : 5)) {
        $expected = fuzz_expected_registration($arguments, $kind);
        if ($expected !== null && $expected !== $result) {
            $findings[] = "$function() returned " . var_export($result, true) . ', expected ' . var_export($expected, true)
                . ($warnings ? ' (' . $warnings[0] . ')' : '');
        }
        if ($result === false && count($warnings) !== 1) {
            $findings[] = "a refused registration gave " . count($warnings) . ' warnings: ' . implode(' | ', array_slice($warnings, 0, 3));
        }
    }
    $options = $arguments[$kind === 'snapshot' ? 2 : 4] ?? null;
    if ($result === true && is_array($options)) {
        if ($input['fire'] && isset($options['snapshotId']) && is_string($options['snapshotId']) && $findings === []) {
            $GLOBALS['fuzz_callback_class'] = fuzz_callback_class($options['callback'] ?? null);
            $findings = array_merge($findings, fuzz_fire($kind, $options['snapshotId'], $figures, $mode));
            $GLOBALS['fuzz_callback_class'] = null;
        }
    }
    return [$result, $findings];
}

/* The class that calling a callback looks up by name ("A::b", ["A", "b"]),
 * in lower case, or null. */
function fuzz_callback_class($callback): ?string
{
    if (is_string($callback) && str_contains($callback, '::')) {
        $class = explode('::', $callback, 2)[0];
    } elseif (is_array($callback) && count($callback) === 2 && isset($callback[0], $callback[1]) && is_string($callback[0])) {
        $class = $callback[0];
    } else {
        return null;
    }
    return strtolower(ltrim($class, '\\'));
}

function fuzz_argument(array $input): array
{
    $value = fuzz_value($input['value']);
    [$result, $thrown] = fuzz_call(fn () => moorlantern_debugger_valid_statement($value), 'collect');
    $findings = [];
    if ($thrown !== null && !fuzz_is_argument_error($thrown, 'moorlantern_debugger_valid_statement')) {
        $findings[] = 'exception out of moorlantern_debugger_valid_statement(): ' . fuzz_describe($thrown);
    }
    return [$result, $findings];
}

$batch = unserialize(file_get_contents($argv[1]), ['allowed_classes' => false]);
fuzz_install_observers();
if (($problem = fuzz_check_observers()) !== null) {
    fwrite(STDERR, "PHP Fatal error: the observers of the fuzz child are blind: $problem\n");
    exit(3);
}
$memoryStart = memory_get_usage();
$rssStart = getrusage()['ru_maxrss'] * 1024;
$figures = ['fired' => 0];
foreach ($batch as $number => $input) {
    fwrite(STDOUT, "B $number\n");
    $started = hrtime(true);
    switch ($input['kind']) {
        case 'validate':
            [$verdict, $findings] = fuzz_validate($input, $number, $figures);
            break;
        case 'argument':
            [$verdict, $findings] = fuzz_argument($input);
            break;
        default:
            [$verdict, $findings] = fuzz_register($input, $figures);
    }
    $record = ['verdict' => $verdict, 'findings' => $findings, 'ms' => (hrtime(true) - $started) / 1e6];
    fwrite(STDOUT, "R $number " . json_encode($record, JSON_INVALID_UTF8_SUBSTITUTE | JSON_PARTIAL_OUTPUT_ON_ERROR) . "\n");
}
fwrite(STDOUT, 'DONE ' . json_encode(['memoryStart' => $memoryStart, 'rssStart' => $rssStart, 'memoryEnd' => memory_get_usage(),
    'peak' => memory_get_peak_usage(), 'rss' => getrusage()['ru_maxrss'] * 1024, 'fired' => $figures['fired']]) . "\n");
