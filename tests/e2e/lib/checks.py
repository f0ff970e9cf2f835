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
