#!/usr/bin/env python3
"""Odd terminfo entries, compiled with tic into a TERMINFO directory of the
test's own: the program must never crash on one, nor send what an entry
makes of parameters it was not given.

Each entry is xterm-256color's with one string changed:
- Cs naming a second parameter (%p2%s) or a text as a character (%p1%c) or
  two texts, or popping an empty stack; Cr taking a parameter: the cursor's
  colour cannot be set and put back as the entry says, so the program
  leaves it alone (no OSC 12 set, no "%" of the entry sent);
- Se and ich1 with padding ($<20>): sent without it;
- a sound Cs and Cr: used as they are.
A type the database lacks gets one line on standard error, after the
program, which goes on with the common sequences.

Every entry runs piped (no terminal: the run ends at the end of its input)
and on a terminal (a pseudo-terminal of the test's own, 80 x 25, which the
program takes as its controlling terminal; Ctrl+C at the first prompt, then
a key, ends the run)."""

import fcntl
import os
import pty
import re
import struct
import subprocess
import sys
import termios

import cleanup
from checks import check, exit_status
from pseudo_terminal import read_more
from running import program_environment

binary = os.path.abspath(sys.argv[1])

GOOD_CS = r"Cs=\E]12;%p1%s\007, Cr=\E]112\007"
ENTRIES = {
    "qv-cs-second": r"Cs=\E]12;%p2%s\007, Cr=\E]112\007",
    "qv-cs-character": r"Cs=\E]12;%p1%c\007, Cr=\E]112\007",
    "qv-cs-two-texts": r"Cs=\E]12;%p1%s;%p2%s\007, Cr=\E]112\007",
    "qv-cs-empty-stack": r"Cs=\E]12;%d%s\007, Cr=\E]112\007",
    "qv-cr-parameter": r"Cs=\E]12;%p1%s\007, Cr=\E]112;%p1%d\007",
    "qv-padded": GOOD_CS + r", Se=\E[2 q$<20>, ich1=\E[@$<2>",
    "qv-sound": GOOD_CS,
}
MISSING = "qv-not-in-the-database"
PROMPT = b"how few lines are acceptable? "
SET_CURSOR_COLOUR = re.compile(rb"\x1b\]12;(?!\?)")


def compile_entries(directory):
    source = os.path.join(directory, "entries.src")
    with open(source, "w") as f:
        for name, strings in ENTRIES.items():
            f.write("%s|odd entry of the test,\n\t%s,\n\tuse=xterm-256color,\n" % (name, strings))
    subprocess.run(["tic", "-x", "-o", os.path.join(directory, "terminfo"), source], check=True,
                   capture_output=True)
    return os.path.join(directory, "terminfo")


def environment(work, terminfo, term):
    env = program_environment(os.path.join(work, "drive_c"))
    for name in ("TMUX", "COLORTERM", "COLORFGBG", "TERMINFO_DIRS"):
        env.pop(name, None)
    env["TERMINFO"] = terminfo
    env["TERM"] = term
    return env


def on_terminal(work, env):
    """Runs the program on a pseudo-terminal of its own until the break ends
    it: (status, bytes it sent the terminal, its standard error)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    errors = os.path.join(work, "stderr")
    with open(errors, "wb") as err:
        program = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=err, env=env, cwd=work,
                                   start_new_session=True,
                                   preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    try:
        got = read_more(master, until=PROMPT)
        os.write(master, b"\x03")
        got = read_more(master, got, until=b"Hit any key")
        # The key that ends the run is taken after a pause: one is typed
        # until the terminal is put back (the cursor shown after the text).
        status = "still running"
        for _ in range(30):
            if b"\x1b[?25h" not in got[got.index(b"Hit any key"):]:
                os.write(master, b"x")
            got = read_more(master, got, timeout=0.3)
            if program.poll() is not None:
                break
        try:
            status = program.wait(timeout=40)
        except subprocess.TimeoutExpired:
            pass
        got = read_more(master, got, timeout=0.3)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        os.close(master)
    with open(errors, "rb") as f:
        return status, got, f.read()


def check_piped(work, env, term):
    ended = subprocess.run([binary], input=b"", capture_output=True, env=env, timeout=60, start_new_session=True)
    check(ended.returncode == 255, "%s piped: status %r (255 at the end of the input)" % (term, ended.returncode))
    check(b"Input past end of file" in ended.stdout, "%s piped: the introduction and the end of input" % term)
    check(ended.stderr == b"", "%s piped: nothing on standard error, got %r" % (term, ended.stderr))


def check_terminal(work, env, term):
    status, shown, errors = on_terminal(work, env)
    label = term + " on a terminal"
    check(status == 0, "%s: status %r (0 after the break), the terminal got %r" % (label, status, shown[-300:]))
    check(PROMPT in shown and b"*Break*" in shown, "%s: the prompt and the break shown" % label)
    sound = term in ("qv-sound", "qv-padded")
    if sound:
        check(b"\x1b]12;rgb:aa/aa/aa\x07" in shown and b"\x1b]112\x07" in shown,
              "%s: the cursor's colour set by Cs and put back by Cr" % label)
    else:
        check(not SET_CURSOR_COLOUR.search(shown),
              "%s: the cursor's colour left alone, got %r" % (label, SET_CURSOR_COLOUR.findall(shown)))
    check(b"$<" not in shown and b"%p" not in shown and b"%d" not in shown,
          "%s: nothing of the entry's padding or parameters sent" % label)
    if term == "qv-padded":
        check(b"\x1b[2 q" in shown, "%s: the entry's Se sent without its padding" % label)
    if term == MISSING:
        lines = errors.decode("latin-1").splitlines()
        check(len(lines) == 1 and MISSING in lines[0] and "terminfo" in lines[0],
              "%s: one line on standard error naming the type, got %r" % (label, errors))
    else:
        check(errors == b"", "%s: nothing on standard error, got %r" % (label, errors))


def main():
    with cleanup.temporary_directory(prefix="qv-terminfo-") as work:
        os.makedirs(os.path.join(work, "drive_c"))
        terminfo = compile_entries(work)
        for term in list(ENTRIES) + [MISSING]:
            env = environment(work, terminfo, term)
            check_piped(work, env, term)
            check_terminal(work, env, term)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
