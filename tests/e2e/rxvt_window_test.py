#!/usr/bin/env python3
"""The program's cursor in a real rxvt-unicode under Xvfb.

rxvt-unicode's terminfo entry says nothing of the cursor's colour, and its
default colours are black on white: its cursor, drawn in the foreground,
would be black on the program's black screen. While the line is edited, in
overwrite mode (an underline) and in insert mode (a block), a screenshot
(xwd, read back) must show the cursor's cell in the program's white,
AAAAAAh, beside a black cell. After the program ends (by the break, killed
by SIGTERM or by SIGHUP) the shell clears the window in the terminal's own
colours: the cursor there must look as it did before the program started,
a steady block in the same colour in every screenshot over a second and a
half (rxvt-unicode answers no question about its cursor, so the cursor is
compared in screenshots; a blinking one would be missing from some).

On a dark theme (-rv: white on black) the terminal's own white cursor is seen
on the black screen, and the program leaves it as it is.

Where the shell does not clear the window after the end, the rows below the
program's last line are in the terminal's own white again, so that the
shell's prompt and cursor there are seen, while the last screen above keeps
its black: after the break (the renderer's ending) and after SIGTERM and
SIGHUP (the signal handler's).
"""

import os
import shlex
import sys
import time

import cleanup
from checks import check, exit_status
from xvfb_xterm import BLACK, CURSOR_COLOUR, CURSOR_COLUMN, PROMPT_ROW, WHITE, Urxvt, end_program, poll, program_command

# The window cleared in the terminal's own colours, the cursor at home, and
# input no longer echoed, so that keys typed late do not move it.
CLEAR = r"stty -echo; printf '\033[0m\033[H\033[2J'"


def write_script(workdir, binary, clear_after=True):
    script = os.path.join(workdir, "cursor.sh")
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write("%s; touch before\n" % CLEAR)
        f.write("while [ ! -e go ]; do sleep 0.05; done\n")
        command = program_command(binary, os.path.join(workdir, "drive_c"))
        f.write("sh -c %s\n" % shlex.quote("echo $$ >pid; exec " + command))
        f.write("%s; touch after\n" % (CLEAR if clear_after else "stty -echo"))
        f.write("sleep 600\n")
    return script


def cursor_cell(urxvt):
    urxvt.focus()
    return urxvt.cell_pixels(urxvt.screenshot(), CURSOR_COLUMN, PROMPT_ROW)


def home_cell(urxvt):
    urxvt.focus()
    return urxvt.cell_pixels(urxvt.screenshot(), 1, 1)


def check_cursor(workdir, binary, options, ending, light):
    label = "urxvt %s, ended by %s" % (" ".join(options) or "in its own colours", ending)
    with Urxvt(workdir, write_script(workdir, binary), options=options) as urxvt:
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "before")), 15),
                     label + ": the shell's script runs"):
            return
        foreground = {BLACK} if light else {WHITE}
        check(poll(lambda: home_cell(urxvt) == foreground, 10),
              label + ": the terminal's own cursor is a block in its foreground (%r)" % home_cell(urxvt))
        before = home_cell(urxvt)
        open(os.path.join(workdir, "go"), "w").close()
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "pid")) and urxvt.prompt_shown(), 15),
                     label + ": the program's first prompt"):
            return
        if light:
            check(poll(lambda: CURSOR_COLOUR in cursor_cell(urxvt), 10),
                  label + ": while editing, the cursor's cell shows the cursor in the program's white (%r)"
                  % cursor_cell(urxvt))
            check(urxvt.cell_pixels(urxvt.screenshot(), CURSOR_COLUMN + 1, PROMPT_ROW) == {BLACK},
                  label + ": the cell after the cursor is black")
            urxvt.key("Insert")
            check(poll(lambda: cursor_cell(urxvt) == {CURSOR_COLOUR}, 10),
                  label + ": in insert mode, a block in the program's white (%r)" % cursor_cell(urxvt))
        else:
            shown = poll(lambda: WHITE in cursor_cell(urxvt), 10)
            check(shown and CURSOR_COLOUR not in cursor_cell(urxvt),
                  label + ": while editing, the terminal's own white cursor, unchanged (%r)" % cursor_cell(urxvt))
        if not check(end_program(urxvt, workdir, ending), label + ": the program has ended"):
            return
        after = []
        for _ in range(6):
            after.append(home_cell(urxvt))
            time.sleep(0.25)
        check(all(cell == before for cell in after),
              label + ": the cursor after the end looks as before, steady (%r, then %r)" % (before, after))


def check_rows_below(workdir, binary, ending):
    urxvt = Urxvt(workdir, write_script(workdir, binary, clear_after=False))
    label = "urxvt in its own colours, not cleared after the end by %s" % ending
    try:
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "before")), 15),
                     label + ": the shell's script runs"):
            return
        open(os.path.join(workdir, "go"), "w").close()
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "pid")) and urxvt.prompt_shown(), 15),
                     label + ": the program's first prompt"):
            return
        if not check(end_program(urxvt, workdir, ending), label + ": the program has ended"):
            return
        # The break writes "*Break*" and "Hit any key to return to system"
        # below the prompt and ends with the cursor below them.
        last = PROMPT_ROW + 1 if ending == "the break" else PROMPT_ROW
        time.sleep(0.3)
        shot = urxvt.screenshot()
        black = [row for row in range(1, 26) if urxvt.cell_pixels(shot, 80, row) == {BLACK}]
        check(black == list(range(1, last + 1)),
              label + ": the last screen's rows black, those below white (black rows: %r)" % black)
        below_white = all(urxvt.cell_pixels(shot, column, row) == {WHITE}
                          for row in range(last + 1, 26) for column in range(2, 80, 7))
        check(below_white, label + ": the rows below the last line in the terminal's white")
        check(urxvt.cell_pixels(shot, 1, PROMPT_ROW) != {WHITE}, label + ": the prompt's row as the program left it")
    finally:
        urxvt.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    scenarios = [((), "the break", True),
                 ((), "SIGTERM", True),
                 (("-bg", "white", "-fg", "black"), "SIGHUP", True),
                 (("-rv",), "the break", False)]
    for options, ending, light in scenarios:
        with cleanup.temporary_directory(prefix="qv-urxvt-") as workdir:
            os.makedirs(os.path.join(workdir, "drive_c"))
            check_cursor(workdir, binary, options, ending, light)
    for ending in ("the break", "SIGTERM", "SIGHUP"):
        with cleanup.temporary_directory(prefix="qv-urxvt-") as workdir:
            os.makedirs(os.path.join(workdir, "drive_c"))
            check_rows_below(workdir, binary, ending)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
