#!/usr/bin/env python3
"""The typed session of typed_session_test under other terminal types and
sizes: TERM xterm-256color, screen, tmux-256color and linux, each at 80 x 25,
80 x 24, 132 x 50 (an 80-column screen of 50 rows) and 40 x 25 (a 40-column
screen), and 60 x 25 (a 40-column screen too); and a TERM without a terminfo
entry, and no TERM at all, which leave the program the common xterm forms of
the keys and its xterm screen. (TERM=dumb, whose entry cannot move the cursor,
is a line device: line_device_test.)

tmux sends the keys in its own forms whatever TERM says inside, so each run
shows that the keys of that TERM's entry and the common forms together still
read what tmux sends. Every screen is checked cell by cell against the screen
model, the editing keys by the line after each group of keys, the outputs
against the arrangement model, and the end by the exit status, the last
screen and the terminal settings.
"""

import os
import subprocess
import sys
import threading

import typed_session as ts
from checks import check, exit_status
from running import makers_notice

TERMINAL_TYPES = ["xterm-256color", "screen", "tmux-256color", "linux"]
SIZES = [(80, 25), (80, 24), (132, 50), (40, 25)]
UNKNOWN_TYPE = "qv-no-such-terminal"
# Sessions typed at the same time, each in a tmux server of its own.
AT_ONCE = 6


def terminfo_entry(term):
    """The entry's capabilities, one a line, or None when there is no entry."""
    result = subprocess.run(["infocmp", "-1", "-x", term], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def check_terminfo():
    """The entries the runs rely on are installed (tmux-256color comes with
    ncurses-term) and the unknown type has no entry, so that each run tests
    what it says."""
    for term in TERMINAL_TYPES:
        entry = terminfo_entry(term)
        check(entry is not None and "kcuu1=" in entry, "the terminfo entry %s is installed, with its keys" % term)
    check(terminfo_entry(UNKNOWN_TYPE) is None, "there is no terminfo entry " + UNKNOWN_TYPE)


def run_session(binary, notice, term, columns, rows):
    label = "TERM=%s %dx%d" % ("(unset)" if term is None else term, columns, rows)
    with ts.TypedSession(binary, notice, columns, rows, term, label) as session:
        ts.run_whole_session(session)


def main():
    binary = os.path.abspath(sys.argv[1])
    notice = makers_notice(binary)
    check_terminfo()
    runs = [(term, size) for term in TERMINAL_TYPES for size in SIZES]
    # A 40-column screen on a terminal wider than it: the columns to its right stay blank.
    runs += [("screen", (60, 25))]
    runs += [(UNKNOWN_TYPE, (80, 25)), (None, (80, 25))]
    slots = threading.Semaphore(AT_ONCE)

    def run(term, size):
        with slots:
            try:
                run_session(binary, notice, term, *size)
            except Exception as error:  # a thread's failure is the test's
                check(False, "TERM=%s %dx%d: %r" % (term, size[0], size[1], error))

    # Daemon threads, so that a test ended by a signal exits (closing every terminal) at once.
    threads = [threading.Thread(target=run, args=(term, size), daemon=True) for term, size in runs]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
