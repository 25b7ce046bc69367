<?php
/*
 * Entry point of the agent, for auto_prepend_file:
 *
 *     auto_prepend_file = /path/to/agent/bootstrap.php
 *     moorlantern_agent.config = /path/to/breakpoints.json
 */
// The agent loads its classes itself, from their files, and only when a
// request needs them (Agent::coldPath()): no autoloader is registered, and
// the application's never runs for them.
require_once __DIR__ . '/src/Agent.php';

\Moorlantern\Agent\Agent::startFromSettings();
