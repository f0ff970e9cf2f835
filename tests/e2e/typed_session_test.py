#!/usr/bin/env python3
"""A whole session typed with real keys in a real terminal (tmux at 80 x 25),
the clock frozen so that every arrangement can be checked against the model.

Checked, beside the screen model's cell-by-cell comparison after every group
of keys: the rows and colours of the introduction, the refused answers, the
phrase entry screen and the menu as the terminal shows them; the phrases
typed with the editing keys as they come out in the arrangement; the
one-phrase-per-line output and the output with grey dividers against the
arrangement model; the introduction after new variables the same as at
start; the normal end (exit status 0, the last screen left in place with the
shell below it, the terminal settings put back). Then the break: Ctrl+C at a
prompt, and SIGINT while the program waits at one, each ending with
"*Break*" after the typed text, the key wait, exit status 0 and the terminal
put back. And an answer typed, Enter included, before the program has taken
the terminal over.
"""

import os
import signal
import sys

import screen_texts as texts
import typed_session as ts
from checks import check, exit_status
from running import makers_notice
from tmux_terminal import Key, read_file, text_of


def looks(screen):
    """The screen as it looks: each row's characters, and the colour of each non-blank one."""
    return [[(c, fg if c != " " else None) for c, fg, _ in row] + [(" ", None)] * (80 - len(row)) for row in screen]


def colours_of(cells):
    """The foreground codes of a row's non-blank cells."""
    return {fg for c, fg, _ in cells if c != " "}


def check_rows(screen, expected, what):
    """expected: (row, text, foreground code) rows; each row's text, and every
    non-blank cell in that colour."""
    for row, text, code in expected:
        cells = screen[row - 1]
        check(text_of(cells) == text, "%s: row %d is %r (shown %r)" % (what, row, text, text_of(cells)))
        check(colours_of(cells) <= {code}, "%s: row %d in colour %s (shown %s)" % (what, row, code, colours_of(cells)))


def screen_rows(lines, first_row=1, notice=None):
    """(row, text as the terminal shows it, foreground code) rows of (colour, text) lines from first_row on."""
    return [(first_row + n, (notice if text is None else text).rstrip(), ts.FOREGROUND_CODE[colour])
            for n, (colour, text) in enumerate(lines)]


def check_introduction(screen, notice):
    lines = texts.INTRODUCTION + [(texts.MINIMUM_COLOUR, texts.MINIMUM_PROMPT)]
    check_rows(screen, screen_rows(lines, notice=notice), "introduction")
    check(all(bg == "40" for row in screen for _, _, bg in row), "introduction: every cell on black")


def check_refusals(screen):
    prompt = texts.MINIMUM_PROMPT
    redo = texts.REDO_FROM_START
    check_rows(screen, [
        (12, prompt + "abc", "35"), (13, "", "35"), (14, redo, "35"),
        (15, prompt + "40000", "35"), (16, "", "35"), (17, "Overflow", "35"), (18, redo, "35"),
        (19, prompt.rstrip(), "35"), (20, "", "35"),
    ], "refused minimums")


def check_phrase_entry(screen):
    expected = screen_rows(texts.PHRASE_HEADING)
    answered = [(colour, prompt + phrase)
                for (colour, prompt), (_, phrase) in zip(texts.PHRASE_PROMPTS, ts.PHRASE_TYPING[:9])]
    expected += screen_rows(answered + [texts.PHRASE_PROMPTS[9]], first_row=4)
    check_rows(screen, expected, "phrase entry")


def check_menu(screen):
    check_rows(screen, screen_rows(texts.MENU + [(texts.MENU_COLOUR, texts.MENU_PROMPT)]), "menu")


def check_screen_lines(screen, lines, phrases):
    # The first run after start, from the clock value 49530.25: the count is
    # 14, so 15 lines, the first one white with phrase 9.
    check(len(lines) == 15 and lines[0] == (7, phrases[8]), "one phrase per line: 15 lines, the first white, phrase 9")
    expected = [(n + 1, phrase, ts.FOREGROUND_CODE[colour]) for n, (colour, phrase) in enumerate(lines)]
    expected += [(len(lines) + 1, "", "97"), (len(lines) + 2, texts.TRY_AGAIN.rstrip(), "90")]
    check_rows(screen, expected, "one phrase per line")
    check({c for c, _ in lines} == {7, 15}, "one phrase per line: both whites drawn")


def check_screen_dividers(screen, phrases):
    """Walks the rows with the run of phrases and " / " dividers: each piece
    on the row where it fits, else from column 1 of the next row; every
    character in its colour (the phrase's white or bright white, the divider grey)."""
    pieces = []
    for colour, phrase in phrases:
        pieces += [(phrase, ts.FOREGROUND_CODE[colour]), (" / ", "90")]
    row, column = 1, 1
    for text, code in pieces:
        if column > 1 and len(text) > 80 - column + 1:
            row, column = row + 1, 1
        for character in text:
            if column > 80:
                row, column = row + 1, 1
            shown, fg = looks(screen)[row - 1][column - 1]
            if not check(shown == character and (character == " " or fg == code),
                         "dividers: row %d column %d is %r in %s (shown %r in %s)" % (row, column, character, code,
                                                                                      shown, fg)):
                return
            column += 1
    check(text_of(screen[row]) == "" and text_of(screen[row + 1]) == texts.TRY_AGAIN.rstrip(),
          "dividers: the run ends its row, then a blank row and the repeat prompt")


def check_whole_session(binary, notice):
    with ts.TypedSession(binary, notice, label="80x25") as session:
        lines, dividers = ts.run_whole_session(session)
        snapshots = session.snapshots
        check_introduction(snapshots["introduction"], notice)
        check(looks(snapshots["introduction again"]) == looks(snapshots["introduction"]),
              "the introduction after new variables looks as at start")
        check_refusals(snapshots["refusals"])
        check_phrase_entry(snapshots["phrase entry"])
        check_menu(snapshots["menu"])
        typed = [phrase for _, phrase in ts.PHRASE_TYPING]
        check_screen_lines(snapshots["screen lines"], lines, typed)
        check_screen_dividers(snapshots["screen dividers"], dividers)
        # The screens above match the arrangement drawn from the phrases as
        # edited; with this clock the two outputs draw every one of them.
        check({phrase for _, phrase in lines + dividers} == set(typed),
              "every phrase typed with the editing keys comes out in the outputs")


def check_break(binary, notice, how):
    """The break at a prompt with text typed and the cursor moved back:
    by Ctrl+C (byte 3) at the minimum, or by SIGINT at phrase 3. Either
    way the cursor goes to the end of the line before "*Break*"."""
    with ts.TypedSession(binary, notice, label="break by " + how) as session:
        session.start()
        if how == "Ctrl+C":
            session.introduction_screen()
            prompt = ts.MINIMUM_PROMPT
            prompt_row = 12
        else:
            session.introduction(minimum=1)
            session.phrase_entry([([], ""), ([], "")])
            prompt = session.phrase_prompt(3)
            prompt_row = 6
        typed = session.type_line(prompt, [(["12"], "12", 2), ([Key("Home")], "12", 0)], how)
        typed = prompt + typed
        stty_running = session.terminal.tty_settings()
        if how == "Ctrl+C":
            session.terminal.send(Key("C-c"))
        else:
            os.kill(session.program_pid(), signal.SIGINT)
        terminal = session.terminal
        terminal.wait(lambda: terminal.text()[prompt_row - 1:prompt_row + 1] ==
                      [typed + "*Break*", "Hit any key to return to system"],
                      "%s: \"*Break*\" right after the typed text, then the key wait" % how)
        check(terminal.tty_settings() == stty_running, "%s: the terminal stays raw during the key wait" % how)
        ended = False
        for _ in range(20):
            terminal.send("x")
            # A key typed during the pause before the wait is dropped: then another.
            ended = terminal.poll(lambda: read_file(session.path("after")), timeout=0.5)
            if ended:
                break
        check(ended, "%s: a key ends the key wait" % how)
        rows = terminal.text()
        check(rows[prompt_row + 1] == "status=0", "%s: exit status 0 below the key wait (shown %r)"
              % (how, rows[prompt_row + 1]))
        check(read_file(session.path("before")) == read_file(session.path("after")),
              "%s: stty -g the same before and after" % how)


def check_typed_before_start(binary, notice):
    """The minimum and Enter typed while the program is still starting, before
    it has made the terminal raw (the terminal then turns the Enter key's
    carriage return into a line feed): the answer is taken as typed."""
    with ts.TypedSession(binary, notice, label="typed before the start", pause_before=0.5) as session:
        session.start()
        session.terminal.send("4", ts.ENTER)
        session.introduction_screen()
        session.model.ask(ts.MINIMUM_PROMPT, "4")
        session.model.set_foreground(ts.BRIGHT_WHITE)
        session.model.write_line("")
        session.phrase_entry([])
        session.type_line(session.phrase_prompt(1), [], "the minimum typed ahead taken with its Enter")
        session.terminal.send(Key("C-c"))
        session.terminal.wait(lambda: "Hit any key to return to system" in session.terminal.text(), "the key wait")
        for _ in range(20):
            session.terminal.send("x")
            if session.terminal.poll(lambda: read_file(session.path("after")), timeout=0.5):
                break


def main():
    binary = os.path.abspath(sys.argv[1])
    notice = makers_notice(binary)
    check_whole_session(binary, notice)
    check_break(binary, notice, "Ctrl+C")
    check_break(binary, notice, "SIGINT")
    check_typed_before_start(binary, notice)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
