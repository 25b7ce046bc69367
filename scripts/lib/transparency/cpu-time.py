"""Runs a command and writes its wall-clock, user and system seconds, its
descendants' included, to the file given first:

    python3 cpu-time.py TIMES-FILE COMMAND ARG...

run-tests.php does not wait for its worker processes, so their time (and
that of the tests they ran) is lost to the shell's `time`; as a subreaper
this process inherits and waits for every descendant. Exits with the
command's status."""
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
while True:
    try:
        os.wait()
    except ChildProcessError:
        break
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(sys.argv[1], "w") as times:
    times.write("%d %d %d\n" % (round(time.monotonic() - start), round(usage.ru_utime), round(usage.ru_stime)))
sys.exit(status)
