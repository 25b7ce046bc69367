<?php
// The auto_prepend_file of every test in the transparency run
// (scripts/transparency.sh). It registers a breakpoint at every line of the
// test's script, or nothing in the baseline, so that both runs load the same
// file. It must leave no trace: no I/O (a stream would shift resource ids),
// no global variable, function or class; its mode comes from settings given
// with -d, which get_cfg_var() reads without I/O:
//   mld_transparency.mode        logpoint, snapshot or failing (a logpoint
//                                whose expression reads an undefined
//                                variable); anything else registers nothing
//                                (the baseline: "baseline"; the ini parser
//                                reads none, off and no as "")
//   mld_transparency.lines       how many lines get a breakpoint, from 1
//   mld_transparency.check_file  in the check run only: the file the number
//                                of messages and snapshots of the request
//                                is appended to, in the baseline too
(static function (): void {
    $mode = get_cfg_var('mld_transparency.mode');
    $check_file = get_cfg_var('mld_transparency.check_file');
    if (!isset($_SERVER['SCRIPT_FILENAME'])) {
        return;
    }
    $script = $_SERVER['SCRIPT_FILENAME'];
    if ($mode === 'logpoint' || $mode === 'snapshot' || $mode === 'failing') {
        $options = ['sourceRoot' => dirname($script)];
        $file = basename($script);
        $lines = (int) get_cfg_var('mld_transparency.lines');
        if ($mode === 'failing') {
            $options['expressions'] = ['$mld_undefined_variable'];
        }
        for ($line = 1; $line <= $lines; $line++) {
            $options['snapshotId'] = 'mld-transparency-' . $line;
            if ($mode === 'snapshot') {
                moorlantern_debugger_add_snapshot($file, $line, $options);
            } elseif ($mode === 'failing') {
                moorlantern_debugger_add_logpoint($file, $line, 'INFO', 'v=$0', $options);
            } else {
                moorlantern_debugger_add_logpoint($file, $line, 'INFO', 'reached', $options);
            }
        }
    }
    if ($check_file === false || $check_file === '') {
        return;
    }
    // Counted after the test's own shutdown functions: this one registers
    // the counting one last.
    register_shutdown_function(static function () use ($check_file, $script, $mode): void {
        register_shutdown_function(static function () use ($check_file, $script, $mode): void {
            $fired = count(moorlantern_debugger_list_snapshots()) + count(moorlantern_debugger_list_logpoints());
            file_put_contents($check_file, "$script\t$mode\t$fired\n", FILE_APPEND | LOCK_EX);
        });
    });
})();
