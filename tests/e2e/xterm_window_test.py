#!/usr/bin/env python3
"""The program in a real xterm under Xvfb.

Scrollback: with 70 lines of the shell's output before it, the program waits
at its first prompt; the window is made 10 rows taller and then as it was.
xterm's own print of everything it holds (the scrollback and the screen,
CSI ? 11 i) must be the same before, between and after: no line lost, none
added. While taller, the program's screen is the window's bottom 25 rows.

Cursor on a light theme (xterm -bg white -fg black, whose cursor is black):
while the line is edited, in overwrite and in insert mode, a screenshot
(xwd, read back) shows the cursor's cell in the program's white (the colour
it sets for the cursor) beside a black cell; after the program ends (by the
break, and killed by SIGTERM) the cursor's style and colour are those from
before, as xterm reports them (DECRQSS for DECSCUSR, OSC 12 asked).
"""

import os
import shlex
import signal
import sys

import cleanup
from checks import check, exit_status
from xvfb_xterm import BLACK, CURSOR_COLOUR, PROMPT, PROMPT_ROW, WHITE, XTerm, poll, program_command

# The program shows its cursor in its own white (CURSOR_COLOUR): xterm would
# draw it in its foreground, black here, or in a colour of its own choosing
# where that is the cell's background.

# Asks the terminal for its cursor style (DECRQSS DECSCUSR) and colour (OSC
# 12 ?) and writes the answers, raw, to a file.
ASK_CURSOR = r"""
import os, select, sys, termios, tty
fd = os.open("/dev/tty", os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
try:
    os.write(fd, b"\x1bP$q q\x1b\\\x1b]12;?\x07")
    answer = b""
    while answer.count(b"\x1b\\") < 1 or not answer.endswith((b"\x07", b"\x1b\\")) or b"]12;" not in answer:
        ready, _, _ = select.select([fd], [], [], 3)
        if not ready:
            break
        answer += os.read(fd, 256)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
with open(sys.argv[1], "wb") as f:
    f.write(answer)
"""


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def check_scrollback_across_grow_and_shrink(workdir, binary):
    script = os.path.join(workdir, "scrollback.sh")
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write('i=1; while [ $i -le 70 ]; do echo "earlier line $i"; i=$((i + 1)); done\n')
        f.write("%s\n" % program_command(binary, os.path.join(workdir, "drive_c")))
        f.write("sleep 600\n")
    with XTerm(workdir, script) as xterm:
        if not check(poll(lambda: any(line.startswith(PROMPT.rstrip()) for line in xterm.screen_text()), 15),
                     "xterm: the program's first prompt"):
            return
        before = trimmed(xterm.everything())
        check(sum(line.startswith("earlier line") for line in before) == 70,
              "xterm: the shell's 70 lines are in the scrollback when the program has started")
        xterm.resize(80, 35)
        taller = poll(lambda: trimmed(xterm.screen_text())[10:11] == ["quendrilvasteum"], 10)
        check(taller, "xterm 80 x 35: the program's screen is the window's bottom 25 rows")
        check(trimmed(xterm.everything()) == before, "xterm 80 x 35: the scrollback and screen hold the same lines")
        xterm.resize(80, 25)
        back = poll(lambda: trimmed(xterm.screen_text())[:1] == ["quendrilvasteum"], 10)
        check(back, "xterm back at 80 x 25: the program's screen fills the window")
        after = trimmed(xterm.everything())
        check(after == before, "xterm back at 80 x 25: the scrollback and screen hold the same lines as before "
              "(%d lines before, %d after)" % (len(before), len(after)))


def screen_box(shot, window):
    """The program's black screen in the window: inside xterm's white inner
    border, found from the middle of each side (row 13 and column 41 are
    blank on the screen checked). None when not found."""
    left, top, right, bottom = window
    middle_x, middle_y = (left + right) // 2, (top + bottom) // 2

    def first_black_within_white(places):
        seen_white = False
        for x, y in places:
            colour = shot.pixel(x, y)
            if colour == WHITE:
                seen_white = True
            elif seen_white and colour == BLACK:
                return x, y
        return None

    edges = [first_black_within_white((x, middle_y) for x in range(left, right)),
             first_black_within_white((x, middle_y) for x in range(right - 1, left, -1)),
             first_black_within_white((middle_x, y) for y in range(top, bottom)),
             first_black_within_white((middle_x, y) for y in range(bottom - 1, top, -1))]
    if None in edges:
        return None
    return edges[0][0], edges[2][1], edges[1][0] + 1, edges[3][1] + 1


def cursor_cell_differs(xterm):
    """Whether the cursor's cell (row 12, after the prompt) shows the
    program's cursor colour while the cell after it is black throughout."""
    shot = xterm.screenshot()
    screen = screen_box(shot, xterm.geometry())
    if screen is None:
        return False
    left, top, right, bottom = screen
    width, height = (right - left) / 80.0, (bottom - top) / 25.0

    def cell(column):
        x0, y0 = int(left + (column - 1) * width), int(top + (PROMPT_ROW - 1) * height)
        return {shot.pixel(x, y) for x in range(x0, int(x0 + width)) for y in range(y0, int(y0 + height))}

    column = len(PROMPT) + 1
    return CURSOR_COLOUR in cell(column) and cell(column + 1) == {BLACK}


def check_cursor_on_light_theme(workdir, binary, ending):
    drive_c = os.path.join(workdir, "drive_c")
    script = os.path.join(workdir, "cursor.sh")
    ask = os.path.join(workdir, "ask_cursor.py")
    with open(ask, "w") as f:
        f.write(ASK_CURSOR)
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write("python3 %s before\n" % shlex.quote(ask))
        f.write("sh -c %s\n" % shlex.quote("echo $$ >pid; exec " + program_command(binary, drive_c)))
        f.write("python3 %s after\n" % shlex.quote(ask))
        f.write("sleep 600\n")
    xterm = XTerm(workdir, script, options=("-bg", "white", "-fg", "black"))
    label = "xterm -bg white -fg black, ended by %s" % ending
    try:
        if not check(poll(lambda: any(line.startswith(PROMPT.rstrip()) for line in xterm.screen_text()), 15),
                     label + ": the program's first prompt"):
            return
        check(poll(lambda: cursor_cell_differs(xterm), 10),
              label + ": while editing, the cursor's cell shows the cursor in the program's white on the black")
        xterm.key("Insert")
        check(poll(lambda: cursor_cell_differs(xterm), 10),
              label + ": in insert mode too (a block cursor)")
        if ending == "the break":
            xterm.key("ctrl+c")
            if not check(poll(lambda: "*Break*" in "\n".join(xterm.screen_text()), 10),
                         label + ": the break ending's key wait"):
                print("\n".join(trimmed(xterm.screen_text())))
            xterm.key("x")
        else:
            with open(os.path.join(workdir, "pid")) as f:
                os.kill(int(f.read()), signal.SIGTERM)
        after = os.path.join(workdir, "after")
        if not check(poll(lambda: os.path.exists(after) and os.path.getsize(after) > 0, 15),
                     label + ": the cursor asked about after the end"):
            return
        with open(os.path.join(workdir, "before"), "rb") as f:
            asked_before = f.read()
        with open(after, "rb") as f:
            asked_after = f.read()
        check(b"$r" in asked_before and b"]12;" in asked_before,
              label + ": xterm answers for the cursor's style and colour (%r)" % asked_before)
        check(asked_after == asked_before, label + ": the cursor's style and colour after the end are those from "
              "before (%r, then %r)" % (asked_before, asked_after))
    finally:
        xterm.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    scenarios = [lambda workdir: check_scrollback_across_grow_and_shrink(workdir, binary),
                 lambda workdir: check_cursor_on_light_theme(workdir, binary, "the break"),
                 lambda workdir: check_cursor_on_light_theme(workdir, binary, "SIGTERM")]
    for scenario in scenarios:
        with cleanup.temporary_directory(prefix="qv-xterm-") as workdir:
            os.makedirs(os.path.join(workdir, "drive_c"))
            scenario(workdir)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
