<?php
// The soak's agent: registers the same breakpoints in every request, counts
// the warnings that the failing breakpoints are expected to give, and sums
// up what the debugger produced in one line that the load generator checks.

const SOAK_EXPECTED_WARNINGS = [
    'Error running snapshot callback.' => 'snapshotCallback',
    'Error running logpoint callback.' => 'logpointCallback',
    'Condition contains invalid operations' => 'refused',
    'Unable to compile condition.' => 'unparsable',
];

/** @return array<string,int> the lines of the "@line" comments, by name */
function soak_lines(): array
{
    return require __DIR__ . '/lines.php';
}

/**
 * Counts the expected warnings and swallows them; any other message goes to
 * the server's log, where the soak looks for it. With $throwing the handler
 * also throws on the callbacks' warnings, which must not reach the
 * application either.
 */
function soak_begin(bool $throwing): void
{
    $GLOBALS['soak_warnings'] = [];
    $GLOBALS['soak_callback_messages'] = [];
    $GLOBALS['soak_callback_snapshots'] = [];
    set_error_handler(static function (int $level, string $message) use ($throwing): bool {
        foreach (SOAK_EXPECTED_WARNINGS as $text => $name) {
            if (str_ends_with($message, $text)) {
                $GLOBALS['soak_warnings'][$name] = ($GLOBALS['soak_warnings'][$name] ?? 0) + 1;
                if ($throwing && str_ends_with($name, 'Callback')) {
                    throw new LogicException("from the error handler: $message");
                }
                return true;
            }
        }
        return false;
    });
}

function soak_logpoint_callback(string $level, string $message, array $context): void
{
    $GLOBALS['soak_callback_messages'][] = "$level|$message|{$context['line']}";
}

/** @return int how many registrations succeeded */
function soak_register_working(bool $retired): int
{
    $line = soak_lines();
    $root = ['sourceRoot' => __DIR__];
    $results = [
        moorlantern_debugger_add_logpoint('shop.php', $line['price'], 'INFO', 'item $0 of order $1 costs $2',
            $root + ['snapshotId' => 'price', 'expressions' => ['$i', '$n', '$unit']]),
        moorlantern_debugger_add_logpoint('shop.php', $line['price'], 'DEBUG', 'price $0',
            $root + ['snapshotId' => 'price-callback', 'expressions' => ['$unit'], 'callback' => 'soak_logpoint_callback']),
        moorlantern_debugger_add_logpoint('shop.php', $line['item'], 'NOTICE', 'even item $0: $1 after $2',
            $root + ['snapshotId' => 'even-item', 'condition' => '$i % 2 == 0', 'expressions' => ['$i', '$price', '$total']]),
        moorlantern_debugger_add_logpoint('shop.php', $line['summary'], 'ERROR', 'huge order $0',
            $root + ['snapshotId' => 'huge-order', 'condition' => '$total > 100000', 'expressions' => ['$total']]),
        moorlantern_debugger_add_snapshot('shop.php', $line['return'],
            $root + ['snapshotId' => 'order', 'maxDepth' => 1,
                     'expressions' => ['$total', 'count($items)', 'strtoupper($label)', 'array_sum($items)']]),
        moorlantern_debugger_add_snapshot('shop.php', $line['summary'],
            $root + ['snapshotId' => 'order-callback', 'condition' => '$n >= 0', 'expressions' => ['$label'],
                     'callback' => static function (array $snapshot): void {
                         // Calls back into the extension while its snapshot is being delivered.
                         $GLOBALS['soak_callback_snapshots'][] = implode('|', [
                             count($snapshot['stackframes']), $snapshot['stackframes'][0]['function'],
                             $snapshot['evaluatedExpressions']['$label'], count(moorlantern_debugger_list_logpoints()),
                         ]);
                     }]),
        moorlantern_debugger_add_snapshot('shop.php', $line['summary'],
            $root + ['snapshotId' => 'empty-order', 'condition' => 'count($items) == 0']),
    ];
    if ($retired) {
        // Only the warm-up registers these: the cached code keeps their
        // trigger calls for the requests after it, which do not.
        $results[] = moorlantern_debugger_add_logpoint('shop.php', $line['item'], 'INFO', 'retired',
            $root + ['snapshotId' => 'retired']);
        $results[] = moorlantern_debugger_add_snapshot('shop.php', $line['return'], $root + ['snapshotId' => 'retired']);
    }
    return count(array_filter($results));
}

/** @return array{int,int} how many registrations succeeded and how many were refused */
function soak_register_failing(): array
{
    $line = soak_lines()['risky'];
    $root = ['sourceRoot' => __DIR__];
    $throws = static function (): void {
        throw new RuntimeException('from the callback');
    };
    $accepted = [
        moorlantern_debugger_add_snapshot('risky.php', $line, $root + ['snapshotId' => 'callback-throws', 'callback' => $throws]),
        moorlantern_debugger_add_snapshot('risky.php', $line,
            $root + ['snapshotId' => 'condition-divides-by-zero', 'condition' => '1 % $zero']),
        moorlantern_debugger_add_snapshot('risky.php', $line,
            $root + ['snapshotId' => 'condition-undefined-constant', 'condition' => 'SOAK_NO_SUCH_CONSTANT > 1']),
        moorlantern_debugger_add_snapshot('risky.php', $line, $root + ['snapshotId' => 'expressions-fail', 'maxDepth' => 1,
            'expressions' => ['1 % $zero', 'SOAK_NO_SUCH_CONSTANT', 'str_repeat($text, -1)', '$nothing_here', '$value']]),
        moorlantern_debugger_add_logpoint('risky.php', $line, 'WARNING', 'thrown $0',
            $root + ['snapshotId' => 'log-callback-throws', 'expressions' => ['$value'], 'callback' => $throws]),
        moorlantern_debugger_add_logpoint('risky.php', $line, 'WARNING', 'value $0, modulo $1, constant $2, text $3',
            $root + ['snapshotId' => 'placeholders-fail', 'expressions' => ['$value', '1 % $zero', 'SOAK_NO_SUCH_CONSTANT', '$text']]),
        moorlantern_debugger_add_logpoint('risky.php', $line, 'WARNING', 'never',
            $root + ['snapshotId' => 'log-condition-throws', 'condition' => 'str_repeat($text, -1)']),
    ];
    $refused = [
        moorlantern_debugger_add_snapshot('risky.php', $line, $root + ['condition' => '$value = 1']),
        moorlantern_debugger_add_logpoint('risky.php', $line, 'INFO', 'x', $root + ['expressions' => ['unlink($text)']]),
        moorlantern_debugger_add_snapshot('risky.php', $line, $root + ['condition' => '$value +']),
    ];
    return [count(array_filter($accepted)), count(array_filter($refused, fn($ok) => $ok === false))];
}

function soak_scalar(mixed $value): string
{
    return match (true) {
        is_array($value) => 'array(' . count($value) . ')',
        $value === null => 'null',
        is_bool($value) => $value ? 'true' : 'false',
        is_object($value) => get_class($value),
        default => (string) $value,
    };
}

/** One line per collected message and snapshot, in the order listed. */
function soak_collected(): string
{
    $text = '';
    foreach (moorlantern_debugger_list_logpoints() as $message) {
        $text .= "M|{$message['level']}|{$message['line']}|{$message['message']}\n";
    }
    foreach (moorlantern_debugger_list_snapshots() as $snapshot) {
        $frames = [];
        foreach ($snapshot['stackframes'] as $frame) {
            $frames[] = ($frame['function'] ?? 'main') . '@' . basename($frame['filename']) . ":{$frame['line']}#" . count($frame['locals']);
        }
        $expressions = [];
        foreach ($snapshot['evaluatedExpressions'] as $text_ => $value) {
            $expressions[] = "$text_=" . soak_scalar($value);
        }
        $locals = [];
        foreach ($snapshot['stackframes'][0]['locals'] as $local) {
            $locals[] = "{$local['name']}=" . soak_scalar($local['value']);
        }
        $text .= "S|{$snapshot['id']}|" . implode(',', $frames) . '|' . implode(',', $expressions) . '|' . implode(',', $locals) . "\n";
    }
    return $text;
}

function soak_warnings(): string
{
    $warnings = $GLOBALS['soak_warnings'];
    ksort($warnings);
    $parts = [];
    foreach ($warnings as $name => $count) {
        $parts[] = "$name:$count";
    }
    return $parts ? implode(',', $parts) : 'none';
}

/** The figures of the request and a checksum of everything the debugger produced. */
function soak_body(string $figures, string $text): string
{
    $messages = count(moorlantern_debugger_list_logpoints());
    $snapshots = count(moorlantern_debugger_list_snapshots());
    return "$figures messages=$messages snapshots=$snapshots warnings=" . soak_warnings() . ' digest=' . hash('adler32', $text) . "\n";
}
