"""The checks of an end-to-end test: each failed check is printed at once and
remembered in the one failure list; the test's exit status says whether any
failed. Also the one wait for a condition, poll."""

import subprocess
import threading
import time

failures = []
_lock = threading.Lock()


def check(condition, what):
    """Records a failure when condition does not hold; returns condition."""
    if not condition:
        with _lock:
            failures.append(what)
            print("FAIL:", what, flush=True)
    return bool(condition)


def poll(condition, timeout, interval=0.02):
    """Whether condition comes to hold within timeout seconds, asked every
    interval seconds. A condition that raises what a thing not there yet
    raises (a row not drawn, a file not written, a terminal gone or a
    command failing) does not hold yet."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            if condition():
                return True
        except (IndexError, OSError, ValueError, subprocess.CalledProcessError):
            pass
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)


def exit_status():
    """Prints the outcome and gives the test's exit status."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


def run_at_once(jobs, at_once):
    """Runs (label, function) jobs in threads, at most at_once of them at a
    time; a job that raises is a failed check. Daemon threads, so that a test
    ended by a signal exits (closing every terminal) at once."""
    slots = threading.Semaphore(at_once)

    def run(label, function):
        with slots:
            try:
                function()
            except Exception as error:  # a thread's failure is the test's
                check(False, "%s: %r" % (label, error))

    threads = [threading.Thread(target=run, args=job, daemon=True) for job in jobs]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
