#!/usr/bin/env python3
"""The window resized while the program runs, in tmux: made smaller (60 x 20,
80 x 15, 39 x 7) and back to 80 x 25, at a prompt and during a long listing.

While the window is smaller the pane must show the part of the program's
screen that fits: whole rows of it cut at the window's right edge, in order,
never a wrapped row, with the cursor's row (the prompt) in view. Back at 80 x
25 the pane equals the program's screen cell for cell, and tmux's history
holds what it held before the resizes: no copy of the screen pushed into it,
no line of it lost. (tmux itself splits the rows wider than a narrower
window and pushes the lines that no longer fit into its history; the taller
window brings them back, and the program draws over them.) During the listing the resizes come while the lines
scroll; afterwards the pane is the screen the model gives, and the history
gained as many lines as scrolled off the screen, in order.
"""

import os
import sys
import time

import typed_session as ts
from checks import check, exit_status
from running import makers_notice
from tmux_terminal import BLACK_BACKGROUND, FOREGROUND_CODE

SMALLER = [(60, 20), (80, 15), (39, 7)]
# Phrases for the listing: each fits in the narrowest window (so that tmux,
# which rewraps its lines at a new width, splits none), and none is a line of
# another screen, so that the history tells which lines it holds.
LISTING_PHRASES = ["%s %s of the listing" % (word, ordinal) for word, ordinal in
                   [("alpha", "first"), ("bravo", "second"), ("charlie", "third"), ("delta", "fourth"),
                    ("echo", "fifth"), ("foxtrot", "sixth"), ("golf", "seventh"), ("hotel", "eighth"),
                    ("india", "ninth"), ("juliet", "tenth")]]
LISTING_MINIMUM = 32000
# Lines of tmux's history compared after the listing: its limit is 2000,
# and it drops the oldest lines in batches once over.
HISTORY_COMPARED = 1500


def wrapped_rows(terminal):
    """How many rows of the pane tmux holds as wrapped onto the next (capture-pane
    gives a line for each row, and with -J one for each run of wrapped rows),
    and the pane's text."""
    rows = int(terminal.tmux("display-message", "-p", "#{pane_height}"))
    joined = terminal.tmux("capture-pane", "-p", "-J")
    lines = joined.split("\n")[:-1]
    return max(0, rows - len(lines)), lines


def view_of(session, columns, rows):
    """The model's rows the pane should show in a columns x rows window: the
    first model row of the view when the pane holds consecutive rows of the
    screen cut at the window's edge, with the cursor's row among them; None
    otherwise."""
    model = session.model
    screen = session.terminal.screen()
    shown_rows = min(rows, model.height)
    cursor_row = model.edit_cursor()[0]

    def matches(first):
        for offset in range(shown_rows):
            cells = screen[offset] if offset < len(screen) else []
            for column in range(1, min(columns, model.width) + 1):
                shown = cells[column - 1] if column <= len(cells) else (" ", "39", BLACK_BACKGROUND)
                character, colour = model.cell(first + offset, column)
                if shown[0] != character or shown[2] != BLACK_BACKGROUND:
                    return False
                if character != " " and shown[1] != FOREGROUND_CODE[colour]:
                    return False
        return True

    for first in range(max(1, cursor_row - shown_rows + 1), min(cursor_row, model.height - shown_rows + 1) + 1):
        if matches(first):
            return first
    return None


def resize(session, columns, rows):
    session.terminal.tmux("resize-window", "-x", str(columns), "-y", str(rows))


def history(terminal):
    lines = [line.rstrip() for line in terminal.history()]
    return lines[:-1] if lines and not lines[-1] else lines  # capture-pane ends with a line end


def settled(terminal, condition, timeout=10.0):
    """Whether condition comes to hold and still holds a moment later (the
    redraw after a resize has then been drawn whole)."""
    return terminal.poll(condition, timeout) and (time.sleep(0.3) or terminal.poll(condition, 2))


def check_smaller_windows_at_prompt(session, what, sizes=SMALLER):
    """Resizes through the smaller windows and back while the program waits
    at a prompt; the history must then hold exactly what it held."""
    terminal = session.terminal
    before = history(terminal)
    cursor_row, cursor_column = session.model.edit_cursor()
    for columns, rows in sizes:
        resize(session, columns, rows)
        label = "%s, %d x %d" % (what, columns, rows)

        def cursor_wanted():
            first = view_of(session, columns, rows)
            return None if first is None else ((cursor_row - first + 1, min(cursor_column, columns)), True)

        def shown_right():
            return view_of(session, columns, rows) is not None and not wrapped_rows(terminal)[0] and \
                terminal.cursor() == cursor_wanted()

        if settled(terminal, shown_right):
            continue
        check(view_of(session, columns, rows) is not None,
              label + ": the pane shows consecutive rows of the screen cut at its edge")
        check(not wrapped_rows(terminal)[0], label + ": no row of the pane wrapped")
        check(terminal.cursor() == cursor_wanted(), label + ": the cursor stands on the prompt's row, after the prompt "
              "(%r; wanted %r)" % (terminal.cursor(), cursor_wanted()))
        print("\n".join(terminal.text()))
    resize(session, 80, 25)
    session.expect(what + ", back at 80 x 25: the whole screen")
    same = settled(terminal, lambda: history(terminal) == before)
    after = history(terminal)
    check(same, what + ": the history holds what it held before the resizes (%d lines before, %d after)"
          % (len(before), len(after)))


def run_listing_with_resizes(session):
    """The one-phrase-per-line listing of at least LISTING_MINIMUM lines, with
    the window resized while it scrolls; gives how many of the resizes came
    before the listing was over."""
    terminal = session.terminal
    model = session.model
    # The menu's Enter starts the listing; the resizes come at once, while
    # its lines scroll, and the model draws them afterwards.
    session.menu(1)
    during = 0
    wrapped = 0
    for columns, rows in SMALLER + [(80, 25)]:
        resize(session, columns, rows)
        wrapped_now, shown = wrapped_rows(terminal)
        if wrapped_now:
            wrapped += 1
            print("  wrapped at %d x %d:" % (columns, rows), shown)
        during += ts.TRY_AGAIN.rstrip() not in "\n".join(shown)
    lines = session.screen_lines()
    check(wrapped == 0, "during the listing: no wrapped row in the pane")
    model.write_line("")
    model.set_foreground(ts.GREY)
    session.type_line(ts.TRY_AGAIN, [], "the long listing, resized while it scrolled, then \"try again\"")
    # The history ends with the lines that scrolled off the screen, in order.
    phrases = [phrase for _, phrase in lines]
    on_screen = sum(1 for row in range(1, model.height + 1) if model.text(row) in LISTING_PHRASES)
    scrolled = phrases[:len(phrases) - on_screen]
    compared = min(HISTORY_COMPARED, len(scrolled))
    tail = history(terminal)[-compared:]
    same = tail == scrolled[-compared:]
    check(same, "the long listing: the history ends with the %d lines that scrolled off last, in order" % compared)
    if not same:
        differ = next(i for i in range(compared) if i >= len(tail) or tail[i] != scrolled[-compared + i])
        print("  from line %d: %r, expected %r" % (differ, tail[differ:differ + 3],
                                                   scrolled[-compared + differ:][:3]))
        print("  history ends", [t[:6] for t in tail[-5:]], "expected", [t[:6] for t in scrolled[-5:]])
        print("  screen", [session.terminal.text()[r][:6] for r in range(6)],
              "model", [model.text(r)[:6] for r in range(1, 7)])
    session.plain_answer("", "n", "the answer")
    model.set_foreground(ts.BRIGHT_WHITE)
    return during


def main():
    binary = os.path.abspath(sys.argv[1])
    notice = makers_notice(binary)
    with ts.TypedSession(binary, notice, 80, 25, label="resize") as session:
        session.start()
        # Some lines in the history before the program starts, so that a
        # redraw that loses lines of it, or pushes copies into it, shows.
        session.introduction_screen()
        session.type_line(ts.MINIMUM_PROMPT, [], "the introduction")
        # Its rows wider than 60 columns are split by tmux, and the lines
        # that no longer fit pushed into its history.
        check_smaller_windows_at_prompt(session, "the introduction's prompt, 60 x 20", [(60, 20)])
        check_smaller_windows_at_prompt(session, "the introduction's prompt")
        session.minimum = int(session.plain_answer("", str(LISTING_MINIMUM), "the minimum"))
        session.model.set_foreground(ts.BRIGHT_WHITE)
        session.model.write_line("")
        session.phrase_entry([([([p], p, len(p))], p) for p in LISTING_PHRASES[:9]])
        session.type_line(session.phrase_prompt(10), [], "the last phrase's prompt")
        check_smaller_windows_at_prompt(session, "the last phrase's prompt")
        session.plain_answer("", LISTING_PHRASES[9], "the last phrase")
        session.phrases[9] = LISTING_PHRASES[9]
        during = run_listing_with_resizes(session)
        print("%d of the %d resizes came before the listing was over" % (during, len(SMALLER) + 1))
        session.expect_normal_end()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
