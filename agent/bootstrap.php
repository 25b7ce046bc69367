<?php
/*
 * Entry point of the agent, for auto_prepend_file:
 *
 *     auto_prepend_file = /path/to/agent/bootstrap.php
 *     moorlantern_agent.config = /path/to/breakpoints.json
 */
require_once __DIR__ . '/autoload.php';

\Moorlantern\Agent\Agent::startFromSettings();
