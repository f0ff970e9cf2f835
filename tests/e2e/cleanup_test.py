#!/usr/bin/env python3
"""The clean-up registry of the end-to-end tests: what a test registered goes
when it ends normally, by an exception, or by SIGTERM or SIGHUP, newest first,
and nothing new may start once it is ending. Each case runs a small test
program of its own, which prints its temporary directory and then ends as the
case says."""

import os
import signal
import subprocess
import sys

from checks import check, exit_status

PROGRAM = r'''
import sys, time
import cleanup
with cleanup.temporary_directory() as outer:
    cleanup.register(lambda: print("cleaned inner", flush=True))
    cleanup.register(lambda: print("cleaned newest", flush=True))
    print(outer, flush=True)
    how = sys.argv[1]
    if how == "raise":
        raise RuntimeError("the test failed")
    if how == "wait":
        time.sleep(60)
'''


def run_case(how, send=None):
    """Runs the test program; gives (its directory, its exit status, the lines it printed after it)."""
    process = subprocess.Popen([sys.executable, "-c", PROGRAM, how], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    with process:
        directory = process.stdout.readline().strip()
        if send is not None:
            process.send_signal(send)
        # The rest through the same reader, which may hold it already.
        after = process.stdout.read().split()
        process.wait(timeout=30)
    return directory, process.returncode, after


CASES = [
    # how the test ends, the signal sent, the exit status expected
    ("end", None, 0),
    ("raise", None, 1),
    ("wait", signal.SIGTERM, 128 + signal.SIGTERM),
    ("wait", signal.SIGHUP, 128 + signal.SIGHUP),
]

for how, send, status in CASES:
    what = "%s%s" % (how, "" if send is None else " with %s" % signal.Signals(send).name)
    directory, code, after = run_case(how, send)
    check(directory.startswith("/") and not os.path.exists(directory),
          "%s: the temporary directory %r is gone" % (what, directory))
    check(code == status, "%s: exit status %s (got %s)" % (what, status, code))
    check(after == ["cleaned", "newest", "cleaned", "inner"], "%s: the newest clean-up first (got %s)" % (what, after))

refused = subprocess.run([sys.executable, "-c", "import cleanup\ncleanup.refuse_new()\n"
                          "cleanup.register(lambda: None)\nprint('started')"], capture_output=True, text=True)
check(refused.returncode != 0 and "started" not in refused.stdout, "once the test is ending nothing new may start")

sys.exit(exit_status())
