#!/usr/bin/env python3
"""A line typed across several rows, in real terminals (tmux) under terminal
types whose entries wrap on the next character after the last column
(xterm-256color, screen, tmux-256color, linux), so that the program lets the
terminal's wrap carry the text on, and under vt100-nam, whose entry does not
say that it wraps at all, at 80 and 40 columns, on 25 rows and on 8, and on terminals wider than
the screen. Phrase 1 is typed as 255 characters in pieces whose
ends fall on and around the row ends (a blank in the last column among
them), then edited back across the row ends with Home, End, Backspace and a
character inserted; after each group of keys every cell of the screen and
the cursor must be what the screen model says.
"""

import os
import sys
import threading

import typed_session as ts
from checks import check, exit_status
from running import makers_notice

# Terminal type, columns and rows; on 8 rows the line reaches the bottom of
# the scroll area and scrolls it, and on 132 and 60 columns the screen (80
# and 40 columns) is narrower than the terminal: in neither may the wrap be
# let happen.
RUNS = [("xterm-256color", 80, 25), ("screen", 80, 25), ("tmux-256color", 80, 25), ("linux", 80, 25),
        ("vt100-nam", 80, 25), ("xterm-256color", 40, 25), ("vt100-nam", 40, 25), ("xterm-256color", 80, 8),
        ("tmux-256color", 40, 8), ("vt100-nam", 40, 8), ("xterm-256color", 132, 25), ("screen", 60, 8)]


def long_text(width):
    """255 characters after the prompt " 1: ", with a blank in the last column of each row."""
    text = []
    for index in range(255):
        column = (4 + index) % width + 1
        text.append(" " if column == width else "abcdefghij"[index % 10])
    return "".join(text)


def typing_of(text, width):
    """The groups of keys: pieces ending on the row ends and just past them, then edits."""
    first_row_end = width - 4
    cuts = sorted({first_row_end - 1, first_row_end, first_row_end + 1, first_row_end + width, 200, 255})
    groups = []
    done = 0
    for cut in cuts:
        groups.append(([text[done:cut]], text[:cut], cut))
        done = cut
    line = text
    groups.append(([ts.HOME], line, 0))
    groups.append(([ts.END], line, 255))
    line = line[:-3]
    groups.append(([ts.BACKSPACE] * 3, line, 252))
    # Back across a row end, then a character inserted there pushes the rest on.
    back = 252 - (first_row_end + width - 2)
    groups.append(([ts.LEFT] * back, line, 252 - back))
    at = 252 - back
    line = line[:at] + "Z" + line[at:]
    groups.append(([ts.INS, "Z"], line, at + 1))
    return groups, line


def run(binary, notice, term, columns, rows):
    label = "TERM=%s %dx%d" % (term, columns, rows)
    with ts.TypedSession(binary, notice, columns, rows, term, label) as session:
        session.start()
        session.introduction(minimum=1)
        text = long_text(ts.terminal_screen_width(columns))
        typing, phrase = typing_of(text, ts.terminal_screen_width(columns))
        session.phrase_entry([(typing, phrase)])


def main():
    binary = os.path.abspath(sys.argv[1])
    notice = makers_notice(binary)

    def one(term, columns, rows):
        try:
            run(binary, notice, term, columns, rows)
        except Exception as error:  # a thread's failure is the test's
            check(False, "TERM=%s %dx%d: %r" % (term, columns, rows, error))

    # Daemon threads, so that a test ended by a signal exits (closing every terminal) at once.
    threads = [threading.Thread(target=one, args=run_args, daemon=True) for run_args in RUNS]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
