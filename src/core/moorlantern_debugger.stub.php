<?php

/**
 * Signatures of the functions of the moorlantern_debugger extension, for
 * IDEs and static analysers. The extension provides the implementations.
 */

/** The extension's version, "0.2.0". Arguments are ignored. */
function moorlantern_debugger_version(mixed ...$ignored): string {}

/**
 * Trigger of a snapshot: true when the snapshot fired in this call. Takes
 * exactly one string, the snapshot's id; it is declared loosely because over
 * the request's budget it returns false without reading its arguments.
 *
 * @param string $snapshotId
 */
function moorlantern_debugger_snapshot(mixed $snapshotId = UNKNOWN, mixed ...$ignored): bool {}

/**
 * Registers a snapshot at a line of a file for this request.
 *
 * @param array{snapshotId?: string, condition?: string, expressions?: list<string>,
 *              sourceRoot?: string, callback?: callable, maxDepth?: int} $options
 */
function moorlantern_debugger_add_snapshot(string $filename, int $line, array $options = []): bool {}

/** The snapshots of this request that fired without a callback. Arguments are ignored. */
function moorlantern_debugger_list_snapshots(mixed ...$ignored): array {}

/**
 * Trigger of a logpoint: true when the logpoint produced a message in this
 * call. Takes exactly one string, the logpoint's id; declared loosely like
 * moorlantern_debugger_snapshot(). UNKNOWN marks a parameter without a default.
 *
 * @param string $logpointId
 */
function moorlantern_debugger_logpoint(mixed $logpointId = UNKNOWN, mixed ...$ignored): bool {}

/**
 * Registers a logpoint at a line of a file for this request.
 *
 * @param array{snapshotId?: string, condition?: string, expressions?: list<string>,
 *              sourceRoot?: string, callback?: callable} $options
 */
function moorlantern_debugger_add_logpoint(string $filename, int $line, string $logLevel, string $format, array $options = []): bool {}

/** The messages of this request's logpoints without a callback. Arguments are ignored. */
function moorlantern_debugger_list_logpoints(mixed ...$ignored): array {}

/** Whether a condition or watch expression is accepted: it compiles and is free of side effects. */
function moorlantern_debugger_valid_statement(string $statement): bool {}
