--TEST--
The seventeen functions with their argument information
--EXTENSIONS--
moorlantern_debugger
--FILE--
<?php
foreach ((new ReflectionExtension('moorlantern_debugger'))->getFunctions() as $function) {
    $parameters = [];
    foreach ($function->getParameters() as $parameter) {
        $parameters[] = ($parameter->getType() ?? 'untyped') . ' '
            . ($parameter->isVariadic() ? '...' : '') . '$' . $parameter->getName()
            . ($parameter->isDefaultValueAvailable() ? ' = ' . json_encode($parameter->getDefaultValue()) : '')
            . ($parameter->isPassedByReference() ? ' (by reference)' : '');
    }
    printf("%s(%s): %s, %d required\n", $function->getName(), implode(', ', $parameters),
        $function->getReturnType(), $function->getNumberOfRequiredParameters());
}
?>
--EXPECT--
moorlantern_debugger_version(mixed ...$ignored): string, 0 required
moorlantern_debugger_snapshot(mixed $snapshotId, mixed ...$ignored): bool, 0 required
moorlantern_debugger_add_snapshot(string $filename, int $line, array $options = []): bool, 2 required
moorlantern_debugger_list_snapshots(mixed ...$ignored): array, 0 required
moorlantern_debugger_logpoint(mixed $logpointId, mixed ...$ignored): bool, 0 required
moorlantern_debugger_add_logpoint(string $filename, int $line, string $logLevel, string $format, array $options = []): bool, 4 required
moorlantern_debugger_list_logpoints(mixed ...$ignored): array, 0 required
moorlantern_debugger_breakpoint_status(mixed ...$ignored): array, 0 required
moorlantern_debugger_add_breakpoints(array $breakpoints, ?callable $snapshotCallback = null, ?callable $logpointCallback = null): array, 1 required
moorlantern_debugger_request_hits(): int, 0 required
moorlantern_debugger_first_in_process(string $key): bool, 1 required
moorlantern_debugger_claim_capture(string $path, string $prefix, string $line, int $hits, int $recorded = 0): array, 4 required
moorlantern_debugger_valid_statement(string $statement): bool, 1 required
moorlantern_debugger_file_signature(string $path, mixed $taken = null (by reference), bool $lookNow = false): string|false, 1 required
moorlantern_debugger_end_unit(bool $keepBreakpoints = true): array|false, 0 required
moorlantern_debugger_set_flush(?callable $callback, float $seconds = 2): bool, 1 required
moorlantern_debugger_append_file(string $path, string $data): bool, 2 required
