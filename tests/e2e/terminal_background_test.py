#!/usr/bin/env python3
"""Blank cells on terminals whose terminfo types do not announce back colour
erase ("bce"): tmux, whose own types (screen, tmux-256color) lack it although
tmux fills erased and scrolled-in cells with the current background, and GNU
screen, which does not fill them.

A session piped into the program (the one-per-line listing, which scrolls)
runs under script, which logs the bytes the program sends its terminal, with
the clock frozen so that every run draws the same arrangement. Checked:
- in tmux the program asks the terminal's name whatever TERM names (tmux
  also rewraps its lines at a new width), and the cursor's colour where the
  type cannot set it (TERM screen), and with TERM screen and tmux-256color
  then sends exactly what it sends with a type that announces bce
  (xterm-256color);
- in GNU screen, run inside tmux with $TMUX inherited (screen answers only
  the end marker) and without it, the bytes stay those for a terminal without
  bce (TERM screen outside tmux), which are more;
- every run's bytes begin with the keypad transmit mode and end leaving it;
- every cell of the program's last screen is black, as a client attached to
  the tmux shows it.
"""

import os
import shlex
import sys

import cleanup
import screen_texts as texts
from attached_view import seen_screen
from checks import check, exit_status
from running import clean_faketime_leftovers
from tmux_terminal import Terminal, read_file

QUESTION = b"\x1b[>q\x1b[c"
CURSOR_COLOUR_QUESTION = b"\x1b]12;?\x07\x1b[c"
# The keypad transmit mode, entered first and left last (every type here has these).
KEYPAD_TRANSMIT, KEYPAD_LOCAL = b"\x1b[?1h\x1b=", b"\x1b[?1l\x1b>"
FROZEN_CLOCK = "2026-12-22 13:45:30.25"
PHRASES = ["alpha", "beta", "gamma", "", "delta", "epsilon", "zeta", "eta", "theta", "iota"]
SESSION = b"".join(s.encode() + b"\r" for s in ["30"] + PHRASES + ["1", "n"])
SCREEN_RC = "startup_message off\nautodetach off\n"


class Run:
    """One piped session in a fresh tmux, its bytes logged by script."""

    count = 0

    def __init__(self, workdir, binary, term, tmux_variable=True, in_screen=False):
        Run.count += 1
        self.name = "%s%s%s" % ("GNU screen, " if in_screen else "", "TERM=" + term if not in_screen else "",
                                "" if tmux_variable else " without $TMUX")
        self.directory = os.path.join(workdir, "run%d" % Run.count)
        os.makedirs(os.path.join(self.directory, "drive_c"))
        with open(self.path("input"), "wb") as f:
            f.write(SESSION)
        program = ("env -u COLORTERM %s %s TZ=UTC QUENDRILVASTEUM_DRIVE_C=%s faketime -f %s %s <%s"
                   % ("" if tmux_variable else "-u TMUX -u TMUX_PANE", "" if in_screen else "TERM=" + term,
                      shlex.quote(self.path("drive_c")), shlex.quote(FROZEN_CLOCK), shlex.quote(binary),
                      shlex.quote(self.path("input"))))
        with open(self.path("run"), "w") as f:
            f.write("script -q -e -c %s %s\n" % (shlex.quote(program), shlex.quote(self.path("log"))))
            f.write("echo status=$? >%s\n" % shlex.quote(self.path("status")))
            f.write("read line\n")
        self.terminal = Terminal(self.directory)
        command = "sh " + shlex.quote(self.path("run"))
        if in_screen:
            screen_dir = self.path("screens")
            os.mkdir(screen_dir, 0o700)
            with open(self.path("screenrc"), "w") as f:
                f.write(SCREEN_RC)
            command = "%s SCREENDIR=%s screen -c %s %s" % ("" if tmux_variable else "env -u TMUX -u TMUX_PANE",
                                                           shlex.quote(screen_dir),
                                                           shlex.quote(self.path("screenrc")), command)
        self.terminal.type(command)
        self.terminal.wait(lambda: read_file(self.path("status")), self.name + ": the end of the session",
                           timeout=30)
        check(read_file(self.path("status")) == "status=0", self.name + ": exit status 0")

    def path(self, name):
        return os.path.join(self.directory, name)

    def sent(self):
        """The bytes the program sent its terminal (script's log without its own
        lines), between the keypad transmit mode and its end."""
        with open(self.path("log"), "rb") as f:
            log = f.read()
        sent = log[log.index(b"\n") + 1:log.rindex(b"\nScript done")]
        check(sent.startswith(KEYPAD_TRANSMIT) and sent.endswith(KEYPAD_LOCAL),
              self.name + ": the keypad in its transmit mode first, out of it last")
        return sent[len(KEYPAD_TRANSMIT):len(sent) - len(KEYPAD_LOCAL)]

    def check_blanks_black(self):
        seen = seen_screen(self.terminal)
        rows = ["".join(c for c, _, _ in row) for row in seen]
        last = max(n for n, row in enumerate(rows) if row.startswith(texts.TRY_AGAIN + "n"))
        check(last >= 20, self.name + ": the last screen is seen")
        for number in range(last + 1):
            check(len(seen[number]) == 80 and all(bg == "40" for _, _, bg in seen[number]),
                  "%s: row %d, every cell black" % (self.name, number + 1))

    def close(self):
        self.terminal.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    with cleanup.temporary_directory(prefix="qv-background-") as workdir:
        runs = []
        try:
            def run(*args, **kwargs):
                runs.append(Run(workdir, binary, *args, **kwargs))
                return runs[-1]

            announced = run("xterm-256color").sent()
            check(announced.startswith(QUESTION), "tmux, TERM=xterm-256color: the terminal is asked its name")
            announced = announced[len(QUESTION):]
            for term, questions in (("screen", QUESTION + CURSOR_COLOUR_QUESTION), ("tmux-256color", QUESTION)):
                tmux = run(term)
                sent = tmux.sent()
                check(sent.startswith(questions), "tmux, TERM=%s: the terminal is asked its name" % term)
                check(sent[len(questions):] == announced, "tmux, TERM=%s: the bytes of a terminal with bce" % term)
                tmux.check_blanks_black()
            unannounced = run("screen", tmux_variable=False).sent()
            check(not unannounced.startswith(QUESTION), "TERM=screen without $TMUX: no question")
            check(len(unannounced) > len(announced), "TERM=screen without $TMUX: the blanks are written")
            screen = run("screen", in_screen=True)
            check(screen.sent() == QUESTION + unannounced,
                  "GNU screen with $TMUX: asked, and then the bytes of a terminal without bce")
            screen.check_blanks_black()
            screen = run("screen", tmux_variable=False, in_screen=True)
            check(screen.sent() == unannounced, "GNU screen: the bytes of a terminal without bce")
            screen.check_blanks_black()
        finally:
            for r in runs:
                r.close()
            clean_faketime_leftovers()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
