"""The checks of an end-to-end test: each failed check is printed at once and
remembered; the test's exit status says whether any failed."""

import threading

failures = []
_lock = threading.Lock()


def check(condition, what):
    """Records a failure when condition does not hold; returns condition."""
    if not condition:
        with _lock:
            failures.append(what)
            print("FAIL:", what, flush=True)
    return bool(condition)


def exit_status():
    """Prints the outcome and gives the test's exit status."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0
