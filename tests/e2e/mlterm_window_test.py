#!/usr/bin/env python3
"""The program's cursor in a real mlterm under Xvfb.

mlterm's default colours are black on white. It draws its underline cursor
in its default foreground, whatever the cell's colours and whatever its
cursor colours: black on the program's black screen. While the line is
edited, a screenshot (xwd, read back) must show the program's white,
AAAAAAh, in the cursor's cell, in overwrite mode (an underline, beside a
black cell) and in insert mode (a block).

After the program ends (by the break, killed by SIGTERM or by SIGHUP) the
shell clears the window in the terminal's own colours and writes a word:
the word must be in the terminal's own black again, and the cursor must
look as it did before the program started, in every screenshot over a
second and a half: a steady block, or a blinking one where mlterm was
started with its cursor blinking (a cursor merely reset would blink on the
one and not on the other).

A stop (SIGTSTP) gives the terminal its own colours back while the program
is stopped, and its continuation (SIGCONT) the program's cursor again.

mlterm is tried with TERM as it sets it (mlterm, whose entry says nothing of
the cursor) and as xterm, its type when built without that entry (whose
entry sets the cursor's colour with a sequence mlterm ignores).
"""

import os
import shlex
import signal
import sys
import time

import cleanup
from checks import check, exit_status
from running import is_stopped
from xvfb_xterm import (BLACK, CURSOR_COLOUR, CURSOR_COLUMN, PROMPT_ROW, Mlterm, end_program, pid_of, poll,
                        program_command)

# The word the shell writes in the terminal's own colours, and its row.
WORD = "visible"
WORD_ROW = 3
# The window cleared in the terminal's own colours, the word written, the
# cursor at home, and input no longer echoed, so that keys typed late do
# not move it.
CLEAR = r"stty -echo; printf '\033[0m\033[H\033[2J\033[%d;1H%s\033[H'" % (WORD_ROW, WORD)


def write_script(workdir, binary):
    """The script mlterm runs. Its shell has job control, as a login's has,
    so that the program can stop (in a process group of its own, with a
    parent outside it); a stopped program is brought back to the
    foreground (fg) once the file `cont` appears."""
    script = os.path.join(workdir, "cursor.sh")
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write("set -m\n")
        f.write("%s; touch before\n" % CLEAR)
        f.write("while [ ! -e go ]; do sleep 0.05; done\n")
        command = program_command(binary, os.path.join(workdir, "drive_c"))
        f.write("sh -c %s\n" % shlex.quote("echo $$ >pid; exec " + command))
        f.write("while jobs >jobs; [ -s jobs ]; do\n")
        f.write("  while [ ! -e cont ]; do sleep 0.05; done; rm cont; fg >/dev/null\n")
        f.write("done\n")
        f.write("%s; touch after\n" % CLEAR)
        f.write("sleep 600\n")
    return script


def cell(mlterm, column, row):
    mlterm.focus()
    return mlterm.cell_pixels(mlterm.screenshot(), column, row)


def cursor_cell(mlterm):
    return cell(mlterm, CURSOR_COLUMN, PROMPT_ROW)


def word_pixels(mlterm):
    shot = mlterm.screenshot()
    return set().union(*(mlterm.cell_pixels(shot, column, WORD_ROW) for column in range(1, len(WORD) + 1)))


def home_looks(mlterm):
    """The looks of the home cell, where the cursor stands, in screenshots
    over a second and a half."""
    looks = []
    for _ in range(7):
        looks.append(frozenset(cell(mlterm, 1, 1)))
        time.sleep(0.25)
    return looks


def check_editing_cursor(mlterm, label):
    check(poll(lambda: CURSOR_COLOUR in cursor_cell(mlterm), 10),
          label + ": while editing, the underline cursor in the program's white (%r)" % cursor_cell(mlterm))
    check(cell(mlterm, CURSOR_COLUMN + 1, PROMPT_ROW) == {BLACK}, label + ": the cell after the cursor is black")
    mlterm.key("Insert")
    # The block is the cell's colours reversed: its grey, in mlterm's palette.
    check(poll(lambda: len(cursor_cell(mlterm)) == 1 and BLACK not in cursor_cell(mlterm), 10),
          label + ": in insert mode, a block in the cell's grey (%r)" % cursor_cell(mlterm))
    mlterm.key("Insert")
    check(poll(lambda: BLACK in cursor_cell(mlterm) and CURSOR_COLOUR in cursor_cell(mlterm), 10),
          label + ": back in overwrite mode, the underline again (%r)" % cursor_cell(mlterm))


def check_stop(mlterm, workdir, label):
    """SIGTSTP, the terminal's own colours while stopped, then fg (SIGCONT)."""
    pid = pid_of(workdir)
    drawn = word_pixels(mlterm)
    os.kill(pid, signal.SIGTSTP)
    if not check(poll(lambda: is_stopped(pid), 10), label + ": the program stops at SIGTSTP"):
        return
    mlterm.write_to_terminal(b"\x1b[0m\x1b[%d;1H%s" % (WORD_ROW, WORD.encode()))
    check(poll(lambda: BLACK in word_pixels(mlterm), 10),
          label + ": while stopped, text in the terminal's own black (%r)" % sorted(word_pixels(mlterm))[:3])
    open(os.path.join(workdir, "cont"), "w").close()
    check(poll(lambda: mlterm.prompt_shown() and word_pixels(mlterm) == drawn, 10),
          label + ": the screen drawn again after SIGCONT")
    check(poll(lambda: CURSOR_COLOUR in cursor_cell(mlterm), 10),
          label + ": after SIGCONT, the cursor in the program's white again (%r)" % cursor_cell(mlterm))


def check_cursor(workdir, binary, options, ending, stop):
    label = "mlterm %s, ended by %s" % (" ".join(options) or "as it starts", ending)
    with Mlterm(workdir, write_script(workdir, binary), options=options) as mlterm:
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "before")), 15),
                     label + ": the shell's script runs"):
            return
        check(poll(lambda: BLACK in cell(mlterm, 1, 1), 10), label + ": the terminal's own cursor, a block")
        before = home_looks(mlterm)
        open(os.path.join(workdir, "go"), "w").close()
        if not check(poll(lambda: os.path.exists(os.path.join(workdir, "pid")) and mlterm.prompt_shown(), 15),
                     label + ": the program's first prompt"):
            return
        check_editing_cursor(mlterm, label)
        if stop:
            check_stop(mlterm, workdir, label)
        if not check(end_program(mlterm, workdir, ending), label + ": the program has ended"):
            return
        check(poll(lambda: BLACK in word_pixels(mlterm), 10),
              label + ": after the end, the shell's text in the terminal's own black")
        after = home_looks(mlterm)
        check(set(after) == set(before),
              label + ": the cursor after the end looks as before (%d looks, then %d; %r, then %r)"
              % (len(set(before)), len(set(after)), before[0], after[0]))


def main():
    binary = os.path.abspath(sys.argv[1])
    scenarios = [((), "the break", True),
                 ((), "SIGTERM", False),
                 (("-y", "xterm"), "SIGHUP", False),
                 (("-y", "xterm", "--blink=true"), "the break", True)]
    for options, ending, stop in scenarios:
        with cleanup.temporary_directory(prefix="qv-mlterm-") as workdir:
            os.makedirs(os.path.join(workdir, "drive_c"))
            check_cursor(workdir, binary, options, ending, stop)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
