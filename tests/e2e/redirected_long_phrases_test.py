#!/usr/bin/env python3
"""The dividers listing of phrases as long as a row and longer, piped in and
out at a frozen clock: a redirected output is never broken at column 80, so
after such a phrase the divider and the next phrase each start a fresh line.
The output byte for byte, and every line of the listing either fits in 80
columns or is one phrase alone."""

import sys

import cleanup
from checks import check, exit_status
import arrangement_model as model
import screen_texts as texts
from dialogue_model import Session
from redirected_output import RedirectedOutput
from running import run_program, makers_notice

CLOCK = '2026-12-23 08:15:42.50'
SEED = model.clock_seconds(8, 15, 42, 50)
MINIMUM = 14

PHRASES = ['a' * 79, 'b' * 80, 'c' * 81, 'd' * 160, 'e' * 255, '', 'f', 'g' * 20, 'h' * 77, 'i' * 78]
MENU_ANSWER = texts.MENU_PROMPT + "2\r\n"


def expected(binary):
    out = RedirectedOutput()
    session = Session(out, makers_notice(binary), SEED)
    session.introduction(str(MINIMUM), MINIMUM)
    session.phrase_entry([(phrase, phrase) for phrase in PHRASES])
    session.menu("2")
    session.screen_dividers()
    session.repeat("n")
    return bytes(out.bytes)


def listing_lines(output):
    """The lines between the menu's answer and the repeat prompt's blank line."""
    start = output.index(MENU_ANSWER.encode()) + len(MENU_ANSWER)
    end = output.index(b"\r\n\r\n" + texts.TRY_AGAIN.encode(), start)
    return output[start:end].split(b"\r\n")


def main():
    binary = sys.argv[1]
    answers = [str(MINIMUM)] + PHRASES + ["2", "n"]
    with cleanup.temporary_directory() as drive_c:
        result = run_program(binary, ("\n".join(answers) + "\n").encode(), drive_c, CLOCK)
    check(result.returncode == 0, f"exit code {result.returncode}, stderr {result.stderr!r}")
    want = expected(binary)
    check(result.stdout == want, "standard output differs from the model:\n"
          f"  got      {result.stdout!r}\n  expected {want!r}")
    long_phrases = {phrase.encode() for phrase in PHRASES if len(phrase) > 80}
    lines = listing_lines(result.stdout) if MENU_ANSWER.encode() in result.stdout else []
    check(any(line in long_phrases for line in lines),
          "the listing holds no phrase longer than a row: pick another clock")
    for line in lines:
        if len(line) > 80:
            check(line in long_phrases, f"a listing line of {len(line)} bytes that is not one phrase: {line!r}")
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
