#!/usr/bin/env bash
# Fails, showing the diff, when src/moorlantern_debugger_arginfo.h is not what
# gen_stub.php makes of src/moorlantern_debugger.stub.php. Writes nothing into
# the tree; installs what it needs when missing (see scripts/gen-arginfo.sh).
exec bash "$(dirname "$0")/../gen-arginfo.sh" --check
