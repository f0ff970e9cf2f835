"""What an end-to-end test must clean up, in one registry: temporary
directories, tmux servers, typed sessions. Whatever is registered goes when
the test ends, whether it ends normally, by an exception, or by SIGTERM or
SIGHUP (which end the test by way of its exit); the newest goes first. Once
the test is ending nothing new may start (see ending)."""

import atexit
import contextlib
import os
import shutil
import signal
import tempfile
import threading

_lock = threading.Lock()
_pending = {}  # token -> what to call
_tokens = 0
_ending = False


def register(callback):
    """Registers a clean-up; gives the token that unregisters it. Once the
    test is ending, ends the calling thread instead: nothing new may start."""
    global _tokens
    with _lock:
        if _ending:
            raise SystemExit("the test is ending")
        _tokens += 1
        _pending[_tokens] = callback
        return _tokens


def unregister(token):
    """Forgets a clean-up that has been done (or is no longer needed)."""
    with _lock:
        _pending.pop(token, None)


def ending():
    """Whether the test is ending: from then on nothing new may start."""
    return _ending


def refuse_new():
    """Marks the test as ending."""
    global _ending
    _ending = True


def clean_up_all():
    """Runs every clean-up still registered, newest first; one that fails does not stop the others."""
    refuse_new()
    while True:
        with _lock:
            if not _pending:
                return
            token = max(_pending)
            callback = _pending.pop(token)
        try:
            callback()
        except Exception as error:  # noqa: BLE001 - the others must still run
            print("clean-up failed:", error, flush=True)


def remove_tree(path):
    """Removes a directory with all it holds, also where a test took away the permissions."""
    for directory, _subdirectories, _files in os.walk(path):
        try:
            os.chmod(directory, 0o700)
        except OSError:
            pass
    shutil.rmtree(path, ignore_errors=True)


class Session:
    """What a test opens for a while, a terminal, a window or a session of
    the program, each with its close(): `with Terminal(...) as terminal:`
    closes it when the block ends, however it ends. (The registry above
    closes what a test ended by a signal leaves open.)"""

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        self.close()
        return False


@contextlib.contextmanager
def temporary_directory(prefix="qv-e2e-"):
    """A fresh directory for the block, removed after it and in any case when the test ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    token = register(lambda: remove_tree(path))
    try:
        yield path
    finally:
        unregister(token)
        remove_tree(path)


def _end_test(signal_number, _frame):
    refuse_new()
    raise SystemExit(128 + signal_number)


atexit.register(clean_up_all)
if threading.current_thread() is threading.main_thread():
    for _signal in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(_signal, _end_test)
