#!/usr/bin/env python3
"""A piped session through two builds of the program at the same frozen clock
gives the same bytes: standard output, standard error, exit code and the
results file, under the C locale and under a UTF-8 one (a phrase beyond ASCII).

usage: same_session.py PROGRAM OTHER_PROGRAM"""

import os
import sys

import cleanup
from checks import check, exit_status
from running import run_program

CLOCK = '2026-12-22 13:45:30.25'
# The minimum, ten phrases, then both screen outputs, the results file twice, and the end.
ANSWERS = ["5", "alpha", "", "café au lait", "  padded  ", '"comma, inside"', "zeta", "eta", "", "iota", "kappa",
           "1", "y", "n", "2", "y", "n", "4", "y", "n", "4", "n"]


def session(program, locale):
    """What the program gives for the session: its streams, exit code and results file."""
    with cleanup.temporary_directory(prefix="qv-package-") as drive_c:
        result = run_program(program, ("\n".join(ANSWERS) + "\n").encode(), drive_c, CLOCK, locale=locale)
        try:
            with open(os.path.join(drive_c, "results.txt"), "rb") as f:
                results = f.read()
        except FileNotFoundError:
            results = None
    return result.stdout, result.stderr, result.returncode, results


def main():
    program, other = sys.argv[1:3]
    for locale in ("C", "C.UTF-8"):
        mine, theirs = session(program, locale), session(other, locale)
        stdout, _, code, results = mine
        check(code == 0 and b"try again? (y/n)" in stdout and results and results.count(b"-" * 51) == 2,
              "%s: the session runs to its end and writes the results file twice (exit code %d)" % (locale, code))
        for what, index in (("standard output", 0), ("standard error", 1), ("exit code", 2), ("results file", 3)):
            if not check(mine[index] == theirs[index], "%s: the same %s from both" % (locale, what)):
                print("  %s: %r\n  %s: %r" % (program, mine[index], other, theirs[index]))
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
