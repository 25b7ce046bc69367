"""Runs a command and writes its wall-clock, user and system seconds, its
descendants' included, to the file given first:

    python3 cpu-time.py TIMES-FILE COMMAND ARG...

run-tests.php does not wait for its worker processes, so their time (and
that of the tests they ran) is lost to the shell's `time`; as a subreaper
this process inherits and waits for every descendant (for a minute at most
after the command ends). Exits with the command's status."""
import ctypes
import os
import resource
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
start = time.monotonic()
status = subprocess.call(sys.argv[2:])
# Descendants still running a while after the command (a server it left
# behind) are left to run: their time so far is not counted.
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    try:
        if os.waitpid(-1, os.WNOHANG) == (0, 0):
            time.sleep(0.1)
    except ChildProcessError:
        break
else:
    print("cpu-time.py: descendants still running; not waiting for them", file=sys.stderr)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(sys.argv[1], "w") as times:
    times.write("%d %d %d\n" % (round(time.monotonic() - start), round(usage.ru_utime), round(usage.ru_stime)))
sys.exit(status)
