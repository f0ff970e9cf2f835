"""The other side of a pseudo-terminal the program runs on: what it has been
sent, read as it comes."""

import os
import select
import time


def read_more(master, got=b"", until=None, timeout=10, quiet=None):
    """got and what the terminal's master side reads on after it: until the
    bytes until are in it, until nothing has come for quiet seconds, or for
    at most timeout seconds, whichever comes first; up to the end of the
    other side."""
    deadline = time.monotonic() + timeout
    while until is None or until not in got:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        if not select.select([master], [], [], min(left, quiet or left, 0.1 if quiet is None else quiet))[0]:
            if quiet is not None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got
