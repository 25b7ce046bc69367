<?php
// The opcode cache's figures, for the soak's report.
$status = opcache_get_status(false);
echo json_encode([
    'jit' => $status['jit'] ?? null,
    'statistics' => $status['opcache_statistics'] ?? null,
    'memory' => $status['memory_usage'] ?? null,
]), "\n";
