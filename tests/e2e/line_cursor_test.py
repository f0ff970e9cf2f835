#!/usr/bin/env python3
"""The terminal's cursor on a line device, in tmux panes whose bytes are
recorded by pipe-pane: with the keys typed in the pane and standard output
going to `| tee log` or `> log`, the cursor stays shown and takes the line
editor's shape while an answer is typed, as on the full screen (DECSCUSR 4,
an underline, in overwrite mode, which every answer starts in; DECSCUSR 2,
a block, after Ins), and the terminal's own shape comes back at every ending:
by the entry's Se (tmux-256color's is DECSCUSR 2) or, where the entry has
none (screen), DECSCUSR 0; after a CAN when a signal puts it back. A stop
puts the terminal's own back, and the continue the editor's again. Under
TERM=dumb no shape is ever sent."""

import contextlib
import functools
import os
import re
import signal
import sys

import cleanup
import running
import screen_texts as texts
from checks import check, exit_status, poll, run_at_once
from program_pane import ProgramPane
from tmux_terminal import Key, read_bytes

binary = os.path.abspath(sys.argv[1])
AT_ONCE = 4
STYLE = re.compile(rb"\x1b\[([0-9]) q")
PHRASE_PROMPT = texts.PHRASE_PROMPTS[0][1]
UNDERLINE, BLOCK = "4", "2"
# The terminal's own shape back: each entry's Se, DECSCUSR 0 where it has none.
OWN_STYLE = {"tmux-256color": "2", "screen": "0"}
COMMANDS = {"| tee log": "TERM=%s ./qv | tee log", "> log": "TERM=%s ./qv > log"}


class Pane(ProgramPane):
    """The program's pane, its output recorded."""

    def __init__(self, work, mode, term):
        super().__init__(work, binary)
        self.mode = mode
        self.export_devices()
        self.record()
        self.terminal.type_command((COMMANDS.get(mode, "TERM=%s ./qv") % term) + "; echo EXIT=$?")

    def bytes(self):
        """What was written on the pane since the command line."""
        raw = read_bytes(self.raw)
        return raw[raw.find(b"EXIT=$?") + len(b"EXIT=$?"):]

    def styles(self):
        """The cursor styles sent, in order."""
        return [m.group(1).decode() for m in STYLE.finditer(self.bytes())]

    def last_row(self):
        rows = [r for r in self.terminal.text() if r]
        return rows[-1] if rows else ""

    def wait_for_row(self, row, what):
        return self.terminal.wait(lambda: self.last_row() == row, "%s: %r shown last" % (what, row))

    def wait_for_style(self, style, what):
        return check(poll(lambda: self.styles()[-1:] == [style], 10),
                     "%s: the cursor's style %s last: %r" % (what, style, self.styles()[-6:]))

    def wait_for_end(self, what):
        return self.terminal.wait(lambda: any(r.startswith("EXIT=") for r in self.terminal.text()), what + ": the end",
                                  timeout=15.0)


@contextlib.contextmanager
def pane_for(mode, term):
    with cleanup.temporary_directory() as work, Pane(work, mode, term) as pane:
        yield pane


def check_shown(pane, what):
    check(pane.terminal.cursor()[1], what + ": the cursor shown")


def first_phrase_in_insert_mode(pane, what, shaped=True):
    """The minimum answered, then Ins and "ab" at the first phrase: whether
    they showed, and the block where the cursor is shaped."""
    if not pane.wait_for_row(texts.MINIMUM_PROMPT.rstrip(), what):
        return False
    pane.terminal.send("3", Key("Enter"))
    if not pane.wait_for_row(PHRASE_PROMPT.rstrip(), what):
        return False
    pane.terminal.send(Key("IC"), "ab")
    shown = pane.wait_for_row(PHRASE_PROMPT + "ab", what)
    return shown and (not shaped or pane.wait_for_style(BLOCK, what + ", Ins"))


def whole_session(mode, term):
    """Ins toggled at the minimum, each later answer started in overwrite
    mode, the rest typed ahead; the terminal's own style at the end."""
    what = "%s, TERM=%s, a whole session" % (mode, term)
    with pane_for(mode, term) as pane:
        if not pane.wait_for_row(texts.MINIMUM_PROMPT.rstrip(), what):
            return
        pane.wait_for_style(UNDERLINE, what + ", the first prompt")
        check_shown(pane, what)
        pane.terminal.send("3", Key("IC"), "x")
        pane.wait_for_row(texts.MINIMUM_PROMPT + "3x", what)
        pane.wait_for_style(BLOCK, what + ", Ins")
        check_shown(pane, what + ", in insert mode")
        pane.terminal.send(Key("IC"))
        pane.wait_for_style(UNDERLINE, what + ", Ins again")
        pane.terminal.send(Key("IC"), Key("BSpace"), Key("Enter"))
        if not pane.wait_for_row(PHRASE_PROMPT.rstrip(), what):
            return
        pane.wait_for_style(UNDERLINE, what + ", the next answer in overwrite mode")
        keys = []
        for answer in ["phrase %d" % k for k in range(1, 11)] + ["4", "n"]:
            keys += [answer, "Enter"]
        pane.terminal.tmux("send-keys", *keys)
        if not pane.wait_for_end(what):
            return
        styles = pane.styles()
        check(styles[-2:] == [UNDERLINE, OWN_STYLE[term]], what + ": the terminal's own style at the end: %r" % styles)
        after_last_line = re.compile(rb"\r\n\x1b\[%s q[^\r\n]*EXIT=0\r\n" % OWN_STYLE[term].encode())
        check(after_last_line.search(pane.bytes()), what + ": the style put back after the last line: %r"
              % pane.bytes()[-40:])
        check_shown(pane, what + ", after the end")


def broken(mode, term):
    """Ctrl+C in insert mode: the terminal's own style at the end."""
    what = "%s, TERM=%s, Ctrl+C" % (mode, term)
    with pane_for(mode, term) as pane:
        if not first_phrase_in_insert_mode(pane, what):
            return
        pane.terminal.send(Key("C-c"))
        if pane.wait_for_end(what):
            check(pane.styles()[-2:] == [BLOCK, OWN_STYLE[term]],
                  what + ": the terminal's own style at the end: %r" % pane.styles())


def signal_put_back(pane):
    """Whether the style was put back, after a CAN, since the block."""
    after = pane.bytes().rsplit(b"\x1b[2 q", 1)[-1]
    return b"\x18\x1b[0 q" in after


def stopped_and_killed(mode):
    """SIGTSTP in insert mode puts the terminal's own style back; the
    continue (fg, or a SIGCONT where tee keeps the job running) brings the
    block again; SIGTERM then puts the terminal's own back once more."""
    term = "screen"
    what = "%s, TERM=%s, SIGTSTP and SIGTERM" % (mode, term)
    with pane_for(mode, term) as pane:
        if not first_phrase_in_insert_mode(pane, what):
            return
        pid = pane.pid()
        if not check(pid is not None, what + ": the program's process"):
            return
        os.kill(pid, signal.SIGTSTP)
        if not check(poll(lambda: running.is_stopped(pid), 10), what + ": the program stops"):
            return
        check(poll(lambda: signal_put_back(pane), 10),
              what + ": the stop puts the terminal's own style back: %r" % pane.bytes()[-40:])
        if mode == "> log":
            pane.terminal.type("fg")
        else:
            os.kill(pid, signal.SIGCONT)
        pane.wait_for_row(PHRASE_PROMPT + "ab", what + ", continued")
        pane.wait_for_style(BLOCK, what + ", continued")
        os.kill(pid, signal.SIGTERM)
        if pane.wait_for_end(what):
            check(signal_put_back(pane),
                  what + ": SIGTERM puts the terminal's own style back: %r" % pane.bytes()[-40:])


def dumb():
    """Under TERM=dumb the cursor's shape is never set, Ins or not."""
    what = "TERM=dumb"
    with pane_for("the pane", "dumb") as pane:
        if not first_phrase_in_insert_mode(pane, what, shaped=False):
            return
        pane.terminal.send(Key("C-c"))
        if pane.wait_for_row("Hit any key to return to system", what):
            pane.terminal.send("k")
        if pane.wait_for_end(what):
            check(b"\x1b" not in pane.bytes(), what + ": no control sequence: %r" % pane.bytes()[-60:])


def main():
    jobs = [("whole session, %s, %s" % (mode, term), functools.partial(whole_session, mode, term))
            for mode, term in (("| tee log", "tmux-256color"), ("> log", "screen"))]
    jobs += [("Ctrl+C, %s" % mode, functools.partial(broken, mode, "screen")) for mode in COMMANDS]
    jobs += [("SIGTSTP, %s" % mode, functools.partial(stopped_and_killed, mode)) for mode in COMMANDS]
    jobs += [("TERM=dumb", dumb)]
    run_at_once(jobs, AT_ONCE)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
