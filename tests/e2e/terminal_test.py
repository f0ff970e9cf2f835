#!/usr/bin/env python3
"""The screen on a real terminal: tmux at 80 x 25 (and 60 x 10, and a terminal
too small), read with capture-pane.

The screen is written by console_probe (built beside the binary under test):
the console's operations as a program of their own. Checked: colours and
glyphs as the terminal shows them, blanks that are really black, scrolling
with row 25 kept and the lines that scroll off in the scrollback, the last
screen left in place with the shell's output below it, redraws after SIGWINCH
and SIGCONT, and the terminal settings (stty -g) the same before and after a
normal end, a run-time error, a stop (SIGTSTP) and a kill (SIGTERM). The
keypad is in the transmit mode of the entry (TERM screen) while the program
runs and out of it after each of those, and again in it after SIGCONT.
"""

import os
import re
import signal
import subprocess
import sys

import cleanup
from attached_view import seen_screen
from checks import check, exit_status
from running import is_stopped
from tmux_terminal import FOREGROUND_CODE as ANSI_FOREGROUND, Terminal, text_of

GLYPHS = "glyphs:\u263a\u263b\u2665\u2022\u25d9\u266a\u2190\u2302\u2591\u2588\u0398 end"
COLOURED_WORDS = [("blue", 1), ("red", 4), ("brown", 6), ("yellow", 14), ("grey", 8), ("bright", 15)]


def status_row(terminal):
    """The row holding the shell's "status=N", and N."""
    for number, row in enumerate(terminal.text(), start=1):
        match = re.fullmatch(r"status=(\d+)", row)
        if match:
            return number, int(match.group(1))
    return None


def read(path):
    with open(path) as f:
        return f.read().strip()


def run_to_end(workdir, environment, ending, program="./probe", columns=80, rows=25):
    """Runs the probe to its end in a fresh terminal; returns the terminal."""
    terminal = Terminal(workdir, columns, rows)
    terminal.type("stty -g >before; %s CONSOLE_PROBE_ENDING=%s %s; echo status=$?; stty -g >after"
                  % (environment, ending, program))
    if ending == "error":
        # The error ending waits for a key at the terminal.
        terminal.wait(lambda: "Hit any key to return to system" in terminal.text(), "the key wait")
        terminal.tmux("send-keys", "-l", "x")
    terminal.wait(lambda: status_row(terminal) and os.path.exists(os.path.join(workdir, "after"))
                  and read(os.path.join(workdir, "after")), "the probe's end")
    return terminal


def expected_rows():
    """Rows 1 to 23 of the probe's last screen: lines 7 to 26, then three more."""
    return ["line %02d" % n for n in range(7, 27)] + [" ".join(w for w, _ in COLOURED_WORDS), GLYPHS,
                                                      "end of output"]


def check_settings_put_back(workdir, what, terminal=None):
    check(read(os.path.join(workdir, "before")) == read(os.path.join(workdir, "after")),
          what + ": stty -g is the same before and after")
    if terminal is not None:
        check(terminal.keypad_transmit() is False, what + ": the keypad out of its transmit mode after")


def check_normal_end(workdir):
    with run_to_end(workdir, "COLORTERM=", "normal") as terminal:
        screen = terminal.screen()
        rows = [text_of(row) for row in screen]
        check(rows[:23] == expected_rows(), "normal end: the last screen stays, as written")
        check(status_row(terminal) == (24, 0), "normal end: exit status 0 shown below the last screen")
        check_settings_put_back(workdir, "normal end", terminal)
        check(rows[24].endswith("row 25 is kept") and rows[24].find("row 25 is kept") == 49,
              "row 25 keeps its text through the scrolls")
        check(all(fg == "91" for c, fg, _ in screen[24][49:63]), "row 25 in light red")

        for n in range(7, 27):
            row = screen[n - 7]
            check(all(fg == ANSI_FOREGROUND[(n - 1) % 15 + 1] for _, fg, _ in row[:7]),
                  "line %02d in its colour" % n)
        # Blanks the terminal filled itself (erasing, scrolling) show only to an attached client.
        seen = seen_screen(terminal)
        for number in range(23):
            check(len(seen[number]) == 80 and all(bg == "40" for _, _, bg in seen[number]),
                  "row %d: every cell on an explicit black background" % (number + 1))
        words = screen[20]
        column = 0
        for word, colour in COLOURED_WORDS:
            check(all(fg == ANSI_FOREGROUND[colour] for _, fg, _ in words[column:column + len(word)]),
                  "%s in colour %d" % (word, colour))
            column += len(word) + 1

        history = [line.rstrip() for line in terminal.history()]
        scrolled = [line for line in history if line.startswith("line ")]
        check(scrolled == ["line %02d" % n for n in range(1, 7)], "the lines that scrolled off are in the scrollback")


def check_true_colour(workdir):
    # xterm-256color announces back colour erase: blanks come from erasing.
    with run_to_end(workdir, "COLORTERM=truecolor TERM=xterm-256color", "normal") as terminal:
        screen = terminal.screen()
        check([text_of(row) for row in screen[:23]] == expected_rows(), "true colour: the last screen as written")
        check_settings_put_back(workdir, "true colour")
        check(screen[0][0][1:] == ("38;2;170;170;170", "48;2;0;0;0"), "true colour: white on VGA black")
        brown = screen[20][len("blue red "):len("blue red brown")]
        check(all(fg == "38;2;170;85;0" for _, fg, _ in brown), "true colour: brown is AA5500h")
        check(all(bg == "48;2;0;0;0" for _, _, bg in screen[24][2:49]), "true colour: blanks of row 25 black")


def check_run_time_error(workdir):
    with run_to_end(workdir, "COLORTERM=", "error") as terminal:
        rows = terminal.text()
        check(any(re.fullmatch(r"Device timeout in module KAVUL    at address [0-9A-F]{4}:[0-9A-F]{4}", row)
                  for row in rows), "run-time error: the report is on the screen")
        check("Hit any key to return to system" in rows, "run-time error: the key wait is on the screen")
        check(status_row(terminal) is not None and status_row(terminal)[1] == 255, "run-time error: exit status 255")
        check_settings_put_back(workdir, "run-time error", terminal)


def check_small_terminals(workdir, binary):
    # 60 x 10: a screen of 40 columns and 10 rows.
    with run_to_end(workdir, "COLORTERM=", "normal", columns=60, rows=10) as terminal:
        rows = terminal.text()
        check(rows[:8] == expected_rows()[-8:], "40 x 10: the last eight lines above the shell's output")
        check(status_row(terminal) == (9, 0), "40 x 10: exit status 0 below the last screen")
        check(rows[9].find("row 25 is kept") == 9, "40 x 10: the last row keeps its text")
        check_settings_put_back(workdir, "40 x 10")
    for name in ("before", "after"):
        os.remove(os.path.join(workdir, name))
    # 39 columns: too small; one line on standard error, exit status 1, nothing drawn.
    with run_to_end(workdir, "", "normal", program=binary, columns=39, rows=25) as terminal:
        text = terminal.tmux("capture-pane", "-p", "-J")  # wrapped lines joined
        check("quendrilvasteum: the terminal is too small (39 columns, 25 rows)" in text,
              "39 columns: the reason on standard error")
        check(status_row(terminal) is not None and status_row(terminal)[1] == 1, "39 columns: exit status 1")
        check_settings_put_back(workdir, "39 columns")


def check_signals(workdir):
    with Terminal(workdir) as terminal:
        terminal.type("stty -g >before")
        terminal.wait(lambda: os.path.exists(os.path.join(workdir, "before")) and read(os.path.join(workdir, "before")),
                      "stty -g")
        before = read(os.path.join(workdir, "before"))
        terminal.type("sh -c 'echo $$ >pid; exec env CONSOLE_PROBE_ENDING=wait ./probe'")
        terminal.wait(lambda: terminal.text()[23] == "waiting", "the waiting probe")
        pid = int(read(os.path.join(workdir, "pid")))
        raw = subprocess.run(["stty", "-F", terminal.tty_path(), "-a"], capture_output=True, text=True).stdout.split()
        for flag in ("-echo", "-icanon", "-isig", "-ixon", "-icrnl", "-opost"):
            check(flag in raw, "raw mode while running: " + flag)
        check(terminal.keypad_transmit() is True, "the keypad in its transmit mode while running")
        expected = expected_rows() + ["waiting"]

        # SIGWINCH: the screen is drawn again from the display memory.
        with open(terminal.tty_path(), "w") as tty:
            tty.write("\x1b[3;1HJUNK JUNK")
        terminal.wait(lambda: terminal.text()[2].startswith("JUNK"), "the junk on the screen")
        os.kill(pid, signal.SIGWINCH)
        terminal.wait(lambda: terminal.text()[:24] == expected, "the redraw after SIGWINCH")

        # SIGTSTP: the terminal is put back, then the program stops.
        os.kill(pid, signal.SIGTSTP)
        terminal.wait(lambda: terminal.tty_settings() == before, "the settings put back at the stop")
        check(terminal.keypad_transmit() is False, "the keypad out of its transmit mode at the stop")
        check(is_stopped(pid), "the program is stopped")

        # fg (SIGCONT): raw mode again and the whole screen drawn again.
        terminal.type("fg")
        terminal.wait(lambda: terminal.tty_settings() != before and terminal.text()[:24] == expected,
                      "raw mode and the redraw after SIGCONT")
        check(terminal.keypad_transmit() is True, "the keypad in its transmit mode again after SIGCONT")

        # SIGTERM: the terminal is put back and the program dies of the signal.
        os.kill(pid, signal.SIGTERM)
        terminal.wait(lambda: terminal.tty_settings() == before, "the settings put back at SIGTERM")
        terminal.type("echo status=$?; stty -g >after")
        terminal.wait(lambda: os.path.exists(os.path.join(workdir, "after")) and read(os.path.join(workdir, "after")),
                      "the shell after SIGTERM")
        check(status_row(terminal) is not None and status_row(terminal)[1] == 128 + signal.SIGTERM,
              "SIGTERM: the shell sees death by SIGTERM")
        check_settings_put_back(workdir, "SIGTERM", terminal)


def main():
    binary = os.path.abspath(sys.argv[1])
    probe = os.path.join(os.path.dirname(binary), "console_probe")
    if not os.access(probe, os.X_OK):
        print("console_probe not built beside", binary)
        return 1
    scenarios = [check_normal_end, check_true_colour, check_run_time_error,
                 lambda workdir: check_small_terminals(workdir, binary), check_signals]
    for scenario in scenarios:
        with cleanup.temporary_directory(prefix="qv-terminal-") as workdir:
            os.symlink(probe, os.path.join(workdir, "probe"))
            scenario(workdir)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
