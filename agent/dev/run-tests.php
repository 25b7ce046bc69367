<?php
/* Runs the agent's tests: see SuiteRunner.php. */
require __DIR__ . '/SuiteRunner.php';

exit(\Moorlantern\Agent\Dev\SuiteRunner::run(array_slice($argv, 1)));
