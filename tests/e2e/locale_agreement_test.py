#!/usr/bin/env python3
"""The keyboard and the screen agree on whether the terminal speaks UTF-8,
under every kind of locale: C, C.UTF-8, LC_CTYPE=UTF-8 alone (as a remote
login from some systems sets it), a UTF-8 locale this system does not have,
and ISO-8859-1. "café░" is typed in tmux (which sends UTF-8) at the first
prompt: where the locale says UTF-8 it shows as typed; where it does not, é
and ░ are keys without a use and nothing shows for them (never a "?" for a
character the keyboard took).
"""

import os
import shlex
import sys

import cleanup
import screen_texts as texts
from checks import check, exit_status
from tmux_terminal import Terminal

PROMPT = texts.MINIMUM_PROMPT
TYPED = "caf\u00e9\u2591"
LOCALES = [  # the locale's variables, and whether it says UTF-8
    ("LANG=C", False),
    ("LANG=C.UTF-8", True),
    ("LC_CTYPE=UTF-8", True),
    ("LANG=xx_YY.UTF-8", True),
    ("LANG=en_US.ISO-8859-1", False),
]


def shown_after_typing(binary, workdir, variables):
    with Terminal(workdir) as terminal:
        terminal.type("env -u LC_ALL -u LC_CTYPE -u LANG %s QUENDRILVASTEUM_DRIVE_C=%s %s"
                      % (variables, shlex.quote(workdir), shlex.quote(binary)))

        def prompt_row():
            return next((row for row in terminal.text() if row.startswith(PROMPT.rstrip())), None)

        terminal.wait(prompt_row, variables + ": the first prompt")
        # The x after them shows when they have been taken.
        terminal.send(TYPED + "x")
        terminal.wait(lambda: prompt_row().endswith("x"), variables + ": the typed characters")
        return (prompt_row() or "")[len(PROMPT):-1]


def main():
    binary = os.path.abspath(sys.argv[1])
    with cleanup.temporary_directory() as workdir:
        for variables, utf8 in LOCALES:
            shown = shown_after_typing(binary, workdir, variables)
            check(shown == (TYPED if utf8 else "caf"), "%s: %r shows as %r" % (variables, TYPED, shown))
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
