#!/usr/bin/env python3
"""A whole session through redirected standard input and output at a frozen
clock: the output and the results file byte for byte, and the exit code; the
same with the input's last line end left out (as printf and many files end),
and under a UTF-8 locale with the input ending inside a character, whose
bytes are taken as they are."""

import os
import sys

import cleanup
from checks import check, exit_status
import arrangement_model as model
from dialogue_model import Session
from redirected_output import RedirectedOutput
from running import run_program, makers_notice

HERE = os.path.dirname(os.path.abspath(__file__))
CLOCK = '2026-12-22 13:45:30.25'
SEED = model.clock_seconds(13, 45, 30, 25)

PHRASES = [  # typed, taken
    ("alpha", "alpha"),
    ("", ""),
    ('"comma, inside"', "comma, inside"),
    ("  padded  ", "padded"),
    ("a much longer phrase that takes up a good part of the row",
     "a much longer phrase that takes up a good part of the row"),
    ("zeta", "zeta"),
    ("eta", "eta"),
    ("theta", "theta"),
    ("iota", "iota"),
    ("kappa", "kappa"),
]


def expected(binary):
    out = RedirectedOutput()
    session = Session(out, makers_notice(binary), SEED)
    session.introduction("4", 4)
    session.phrase_entry(PHRASES)
    session.menu("2")
    session.screen_dividers()
    session.repeat("y", "n")
    session.menu("4")
    session.results_file()
    session.repeat("yes", "no")
    session.menu("1")
    session.screen_lines()
    session.repeat("n")
    return bytes(out.bytes), bytes(session.results)


def main():
    binary = sys.argv[1]
    answers = ["4"] + [typed for typed, _ in PHRASES] + ["2", "y", "n", "4", "yes", "no", "1", "n"]
    with cleanup.temporary_directory() as drive_c:
        result = run_program(binary, ("\n".join(answers) + "\n").encode(), drive_c, CLOCK)
        want_out, want_results = expected(binary)
        with open(os.path.join(HERE, 'data', 'redirected_session.expected'), 'rb') as f:
            pinned = f.read()
        check(want_out == pinned, "the model's output differs from data/redirected_session.expected")
        check(result.returncode == 0, f"exit code {result.returncode}, stderr {result.stderr!r}")
        check(result.stdout == pinned, "standard output differs from data/redirected_session.expected:\n"
              f"  got      {result.stdout[:2000]!r}\n  expected {pinned[:2000]!r}")
        try:
            with open(os.path.join(drive_c, 'results.txt'), 'rb') as f:
                results = f.read()
        except FileNotFoundError:
            results = None
        check(results == want_results, f"results.txt is {results!r}, expected {want_results!r}")
        # The last answer without its line end is taken all the same.
        os.remove(os.path.join(drive_c, 'results.txt'))
        unended = run_program(binary, "\n".join(answers).encode(), drive_c, CLOCK)
        check(unended.returncode == 0 and unended.stdout == pinned,
              f"without the last line end: exit code {unended.returncode}, "
              f"output ends {unended.stdout[-60:]!r}, stderr {unended.stderr!r}")
        # Under UTF-8 a character cut by the end keeps its byte: C3h is the glyph of U+251C.
        cut = run_program(binary, ("\n".join(answers) + "\xc3").encode('latin-1'), drive_c, CLOCK,
                          locale='C.UTF-8')
        check(cut.returncode == 0 and cut.stdout.endswith('try again? (y/n) n\u251c\r\n'.encode()),
              f"ending inside a character: exit code {cut.returncode}, "
              f"output ends {cut.stdout[-60:]!r}, stderr {cut.stderr!r}")
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
