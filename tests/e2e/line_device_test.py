#!/usr/bin/env python3
"""The terminal as a line device, in tmux panes: the keys typed in the pane
while standard output goes to `| tee log` or to `> log`, and the program
under TERM=dumb on the pane itself. The pane must read as one clean
transcript, compared row by row with the one expected, while an answer is
typed and after the end: each prompt once, each answer once on its prompt's
line, no colour anywhere, and the shell's `EXIT=` on a fresh row below, the
keypad out of its transmit mode again. The
log holds exactly the redirected bytes. Each mode is typed answer by answer,
with the later answers typed ahead in one burst, ended by Ctrl+C, and ended
by SIGTERM at a prompt. Under TERM=dumb every byte the program writes on the
pane (recorded by pipe-pane) is text, CR, LF, BS or BEL: no control
sequence, and no question asked of the terminal."""

import contextlib
import functools
import os
import signal
import sys

import cleanup
import running
import screen_texts as texts
from checks import check, exit_status, run_at_once
from dialogue_model import Session
from redirected_output import RedirectedOutput
from program_pane import ProgramPane
from tmux_terminal import Key, read_bytes

binary = os.path.abspath(sys.argv[1])
NOTICE = running.makers_notice(binary)
PHRASES = ["phrase %d" % k for k in range(1, 11)]
ANSWERS = ["3"] + PHRASES + ["4", "n"]
AT_ONCE = 4

MODES = {
    "| tee log": "./qv | tee log",
    "> log": "./qv > log",
    "TERM=dumb": "TERM=dumb ./qv",
}
# The bytes a teletype takes: text, CR, LF, BS and BEL.
TELETYPE_CONTROLS = {0x0D, 0x0A, 0x08, 0x07}


def session_bytes(minimum_typed="3"):
    """The redirected bytes of the whole session: the results file chosen, so
    that nothing random reaches the screen, then n."""
    out = RedirectedOutput()
    session = Session(out, NOTICE, 0)
    session.introduction(minimum_typed, 3)
    session.phrase_entry([(p, p) for p in PHRASES])
    session.menu("4")
    session.results_file()
    session.repeat("n")
    return bytes(out.bytes)


def break_bytes():
    """The redirected bytes of a session broken at the first phrase."""
    out = RedirectedOutput()
    session = Session(out, NOTICE, 0)
    session.introduction("3", 3)
    for line in texts.texts(texts.PHRASE_HEADING):
        out.write_line(line)
    out.write_without_fit(texts.PHRASE_PROMPTS[0][1] + "*Break*")
    return bytes(out.bytes)


def lines_of(data):
    """The rows a transcript of bytes makes, its last unfinished row included."""
    return data.decode("latin-1").split("\r\n")


class Pane(ProgramPane):
    """The program's pane, started in one of the modes."""

    def __init__(self, work, mode):
        super().__init__(work, binary)
        self.mode = mode
        self.export_devices()
        self.command = "%s; echo EXIT=$?" % MODES[mode]

    def start(self):
        if self.mode == "TERM=dumb":
            self.record()
        self.terminal.type_command(self.command)

    def rows(self):
        """Every row of the pane from the command line on, history included."""
        lines = self.terminal.tmux("capture-pane", "-p", "-S", "-").split("\n")
        command = "$ " + self.command
        start = lines.index(command) if command in lines else len(lines)
        rows = [line.rstrip() for line in lines[start + 1:]]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def colours(self):
        """The colours of the pane's visible cells other than the terminal's own."""
        return {(fg, bg) for row in self.terminal.screen() for _c, fg, bg in row if (fg, bg) != ("39", "49")}

    def wait_for_row(self, row, what):
        return self.terminal.wait(lambda: self.rows() and self.rows()[-1] == row, "%s: %r shown last" % (what, row))

    def wait_for_end(self, what):
        return self.terminal.wait(lambda: any(r.startswith("EXIT=") for r in self.rows()), what + ": the end",
                                  timeout=15.0)

    def send_answer(self, answer):
        self.terminal.send(answer)
        self.terminal.tmux("send-keys", "Enter")

    def type_first_phrase(self, typed, what):
        """Starts the program, answers the minimum and types the first phrase
        without Enter; whether all of it showed."""
        self.start()
        if not self.wait_for_row(texts.MINIMUM_PROMPT.rstrip(), what):
            return False
        self.send_answer("3")
        if not self.wait_for_row(texts.PHRASE_PROMPTS[0][1].rstrip(), what):
            return False
        self.terminal.send(typed)
        return self.wait_for_row(texts.PHRASE_PROMPTS[0][1] + typed, what)


@contextlib.contextmanager
def pane_for(mode):
    """A pane of its own in a work directory of its own, closed afterwards."""
    with cleanup.temporary_directory() as work, Pane(work, mode) as pane:
        yield pane


def expected_rows(transcript, status=0):
    rows = lines_of(transcript)
    if rows[-1] == "":
        rows.pop()
    return [r.rstrip() for r in rows] + ["EXIT=%d" % status, "$"]


def check_common_end(pane, what, transcript, log_expected, status=0):
    """After the end: the pane row by row, no colour, the log, the bytes under dumb."""
    rows = pane.rows()
    expected = expected_rows(transcript, status)
    check(rows == expected, what + ": the pane reads as the transcript:\n  got %r\n  expected %r" % (rows, expected))
    check(pane.terminal.cursor()[0][1] == 3, what + ": the cursor after the shell's prompt, on a fresh row")
    check(not pane.colours(), what + ": no colour on the pane: %r" % pane.colours())
    keypad = pane.terminal.tmux("display-message", "-p", "#{keypad_cursor_flag}#{keypad_flag}").strip()
    check(keypad == "00", what + ": the keypad out of its transmit mode again: %r" % keypad)
    if pane.mode != "TERM=dumb":
        log = read_bytes(os.path.join(pane.work, "log"))
        check(log == log_expected, what + ": the log holds exactly the redirected bytes: %r" % log[-60:])
    else:
        raw = read_bytes(pane.raw)
        program = raw[raw.find(b"\n") + 1:]  # after the shell's echo of the command line
        odd = sorted({b for b in program if b < 0x20 and b not in TELETYPE_CONTROLS} | ({0x7F} & set(program)))
        check(program and not odd, what + ": only text, CR, LF, BS and BEL written; also %r" % odd)


def typed_one_by_one(mode):
    """Each answer typed when its prompt shows, the first and the menu's with
    an edit; the menu's also checked row by row before Enter."""
    what = mode + ", answers one by one"
    with pane_for(mode) as pane:
        pane.start()
        full = session_bytes()
        prompts = [texts.MINIMUM_PROMPT] + texts.texts(texts.PHRASE_PROMPTS) + [texts.MENU_PROMPT,
                                                                                texts.TRY_AGAIN]
        for prompt, answer in zip(prompts, ANSWERS):
            if not pane.wait_for_row(prompt.rstrip(), what):
                return
            if prompt == texts.MINIMUM_PROMPT:
                pane.terminal.send("3x", Key("BSpace"), "9", Key("BSpace"))
                pane.wait_for_row(prompt + "3", what)
                pane.terminal.send(Key("End"))
                pane.terminal.tmux("send-keys", "Enter")
                continue
            if prompt == texts.MENU_PROMPT:
                pane.terminal.send("9", Key("BSpace"), "4x", Key("Left"))
                if pane.wait_for_row(prompt + "4x", what):
                    # Before the end: everything so far, the answer being typed last.
                    upto = full[:full.index(texts.MENU_PROMPT.encode()) + len(prompt)]
                    expected = [r.rstrip() for r in lines_of(upto)[:-1]] + [prompt + "4x"]
                    check(pane.rows() == expected, what + ": the pane while the menu's answer is typed:\n"
                          "  got %r\n  expected %r" % (pane.rows(), expected))
                    check(pane.terminal.cursor()[0][1] == len(prompt) + 2,
                          what + ": the cursor on the x: %r" % (pane.terminal.cursor(),))
                    check(not pane.colours(), what + ": no colour while typing: %r" % pane.colours())
                pane.terminal.send(Key("Delete"))
                pane.terminal.tmux("send-keys", "Enter")
                continue
            pane.send_answer(answer)
        if pane.wait_for_end(what):
            check_common_end(pane, what, full, full)


def typed_ahead(mode):
    """The first answer when its prompt shows, all the others at once after it."""
    what = mode + ", answers typed ahead"
    with pane_for(mode) as pane:
        pane.start()
        if not pane.wait_for_row(texts.MINIMUM_PROMPT.rstrip(), what):
            return
        keys = []
        for answer in ANSWERS:
            keys += [answer, Key("Enter")]
        pane.terminal.tmux("send-keys", *[k.name if isinstance(k, Key) else k for k in keys])
        if pane.wait_for_end(what):
            full = session_bytes()
            check_common_end(pane, what, full, full)


def broken(mode):
    """Ctrl+C while the first phrase is typed: "*Break*" right after it (under
    dumb, standard output being the terminal, the key wait follows)."""
    what = mode + ", Ctrl+C"
    with pane_for(mode) as pane:
        if not pane.type_first_phrase("abc", what):
            return
        pane.terminal.send(Key("C-c"))
        log_expected = break_bytes()
        shown = log_expected.replace(b"*Break*", b"abc*Break*")
        if mode == "TERM=dumb":
            shown += b"\r\nHit any key to return to system"
            if pane.wait_for_row("Hit any key to return to system", what):
                pane.terminal.send("k")
            shown += b"\r\n"
        if pane.wait_for_end(what):
            check_common_end(pane, what, shown, log_expected)


def killed(mode):
    """SIGTERM while the first phrase is typed: the shell's next row below it."""
    what = mode + ", SIGTERM"
    with pane_for(mode) as pane:
        if not pane.type_first_phrase("ab", what):
            return
        pid = pane.pid()
        if pid is not None:
            os.kill(pid, signal.SIGTERM)
        full = session_bytes()
        log_expected = full[:full.index(b" 1: ") + 4]
        # tee ends at the end of its input, and its status is the pipeline's.
        status = 0 if mode == "| tee log" else 128 + signal.SIGTERM
        if pane.wait_for_end(what):
            # The shell says why the program ended, on the fresh row it was left.
            check_common_end(pane, what, log_expected + b"ab\r\nTerminated\r\n", log_expected, status)


def main():
    scenarios = (typed_one_by_one, typed_ahead, broken, killed)
    run_at_once([("%s, %s" % (scenario.__name__, mode), functools.partial(scenario, mode))
                 for scenario in scenarios for mode in MODES], AT_ONCE)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
