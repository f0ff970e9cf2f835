#!/usr/bin/env python3
"""Esc and the key after it, typed in a real xterm under Xvfb into tmux
(its own server, default settings), which runs the program.

tmux waits its escape time (500 ms) after an Esc to see whether a key
follows, and passes an Esc and the key typed within that time on together,
as ESC and that key in one write. The program takes them as the two keys
they were: at the minimum prompt `99`, Esc, `5` typed 0.3 s apart is "5";
at the first phrase prompt `garbage`, Esc, `clean` is "clean" (Esc erases
the line). The cursor keys, which tmux sends as sequences of their own,
keep their meaning beside it: `ab`, Left, `X` is "aX" in overwrite mode.
The screen is read from tmux (capture-pane).
"""

import os
import shlex
import subprocess
import sys
import time

import cleanup
import running
import screen_texts as texts
from checks import check, exit_status
from xvfb_xterm import XTerm, poll

PAUSE = 0.3  # between the keys: within tmux's escape time, far beyond the program's 50 ms


def write_script(workdir, binary, socket):
    env = running.program_environment(os.path.join(workdir, "drive_c"))
    settings = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in env.items()
                        if k.startswith(("QUENDRILVASTEUM_", "TZ")))
    program = "env -u COLORTERM %s %s" % (settings, shlex.quote(binary))
    script = os.path.join(workdir, "tmux.sh")
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write("exec tmux -S %s -f /dev/null new-session -x 80 -y 25 %s\n"
                % (shlex.quote(socket), shlex.quote(program)))
    return script


def pane_text(socket):
    return subprocess.run(["tmux", "-S", socket, "capture-pane", "-p"], capture_output=True, text=True,
                          check=True).stdout.split("\n")


def shows(socket, line):
    return any(row.rstrip() == line for row in pane_text(socket))


def main():
    binary = os.path.abspath(sys.argv[1])
    with cleanup.temporary_directory(prefix="qv-esc-tmux-") as workdir:
        os.makedirs(os.path.join(workdir, "drive_c"))
        socket = os.path.join(workdir, "tmux")
        xterm = XTerm(workdir, write_script(workdir, binary, socket), environment={"TERM": "xterm"})
        try:
            minimum = texts.MINIMUM_PROMPT.rstrip()
            if not check(poll(lambda: shows(socket, minimum), 15), "tmux in xterm: the program's first prompt"):
                return exit_status()
            xterm.type("99")
            time.sleep(PAUSE)
            xterm.key("Escape")
            time.sleep(PAUSE)
            xterm.type("5")
            check(poll(lambda: shows(socket, texts.MINIMUM_PROMPT + "5"), 5),
                  "tmux in xterm: 99, Esc, 5 at the minimum prompt is 5 (%r)"
                  % [row for row in pane_text(socket) if row.startswith(minimum)])
            xterm.key("Return")
            first = texts.PHRASE_PROMPTS[0][1]
            if not check(poll(lambda: shows(socket, first.rstrip()), 10), "tmux in xterm: the first phrase prompt"):
                return exit_status()
            xterm.type("garbage")
            time.sleep(PAUSE)
            xterm.key("Escape")
            time.sleep(PAUSE)
            xterm.type("clean")
            check(poll(lambda: shows(socket, first + "clean"), 5),
                  "tmux in xterm: garbage, Esc, clean at a phrase prompt is clean (%r)"
                  % [row for row in pane_text(socket) if row.startswith(first)])
            xterm.key("Return")
            second = texts.PHRASE_PROMPTS[1][1]
            check(poll(lambda: shows(socket, second.rstrip()), 10), "tmux in xterm: the second phrase prompt")
            xterm.type("ab")
            xterm.key("Left")
            xterm.type("X")
            check(poll(lambda: shows(socket, second + "aX"), 5),
                  "tmux in xterm: ab, Left, X is aX (%r)"
                  % [row for row in pane_text(socket) if row.startswith(second)])
            check(shows(socket, first + "clean"), "tmux in xterm: the first phrase stays clean")
        finally:
            subprocess.run(["tmux", "-S", socket, "kill-server"], capture_output=True)
            xterm.close()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
