#!/usr/bin/env python3
"""The program on a real terminal (tmux at 80 x 25) with its streams and
signals as people meet them: standard output to a log while the keys are
typed (each prompt in the log before its answer is typed, and everything
written still there after SIGHUP or SIGTERM), a results file past the shell's
file-size limit (ulimit -f), each ending signal the program handles, and a
session without a controlling terminal (setsid -w). After each: the terminal
settings as before (stty -g), the scroll region the whole pane again, and the
exit status the shell sees."""

import os
import signal
import subprocess
import sys

import cleanup
import running
import screen_texts as texts
from checks import check, exit_status
from dialogue_model import Session
from redirected_output import RedirectedOutput
from program_pane import DEVICES, ProgramPane
from tmux_terminal import read_bytes, read_file

binary = os.path.abspath(sys.argv[1])
NOTICE = running.makers_notice(binary)
PHRASES = ["phrase %d" % k for k in range(1, 11)]
MINIMUM_PROMPT = texts.MINIMUM_PROMPT.encode()
MENU_PROMPT = texts.MENU_PROMPT.encode()


class Pane(ProgramPane):
    """The program's pane, whose shell runs it with a command line of the test's choosing."""

    def __init__(self, work):
        super().__init__(work, binary)

    def path(self, name):
        return os.path.join(self.work, name)

    def run(self, before="", wrapper="", redirection=""):
        """Types the command line: the settings saved, the program run, its
        status shown, the settings saved again."""
        self.terminal.type("%s stty -g >before; %s %s ./qv %s; echo status=$?; stty -g >after"
                           % (before, DEVICES, wrapper, redirection))

    def wait_for_pid(self, what):
        found = []
        self.terminal.wait(lambda: found.append(self.pid()) or found[-1] is not None, what + ": the program running")
        return found[-1] if found else None

    def rows(self):
        """The pane's rows; none once the pane has gone."""
        try:
            return self.terminal.text()
        except subprocess.CalledProcessError:
            return []

    def status(self):
        for row in self.rows():
            if row.startswith("status="):
                return int(row[len("status="):])
        return None

    def ended(self, what):
        """Whether the shell ran on after the program. A shell left on a raw
        terminal reads the end of its input and goes, and the pane with it."""
        if self.terminal.poll(lambda: read_file(self.path("after")), timeout=10.0):
            return True
        try:
            self.terminal.tmux("display-message", "-p", "#{pane_pid}")
            check(False, what + ": timed out waiting for the shell after the program")
        except subprocess.CalledProcessError:
            check(False, what + ": the shell has gone with its pane (the terminal was left raw)")
        return False

    def check_put_back(self, what):
        """The settings as before, and the scroll region the whole pane."""
        check(read_file(self.path("before")) == read_file(self.path("after")), what + ": stty -g as before")
        try:
            region = self.terminal.tmux("display-message", "-p",
                                        "#{scroll_region_upper} #{scroll_region_lower}").split()
        except subprocess.CalledProcessError:
            region = "gone with the pane"
        check(region == ["0", str(self.terminal.rows - 1)], what + ": the scroll region is %r" % region)


def redirected_session():
    """What standard output gets from the introduction and the phrases, up to the menu's prompt."""
    out = RedirectedOutput()
    session = Session(out, NOTICE, 0)
    session.introduction("3", 3)
    session.phrase_entry([(p, p) for p in PHRASES])
    session.menu("")
    return bytes(out.bytes)[:-2]


def type_answer(pane, log, prompt, answer, what):
    """Waits until the log ends with the prompt (written before the answer is
    typed), then types the answer."""
    pane.terminal.wait(lambda: read_bytes(log).endswith(prompt), "%s: %r in the log before its answer" % (what, prompt))
    pane.terminal.send(answer)
    pane.terminal.tmux("send-keys", "Enter")


def check_log_while_typing(ending):
    """Standard output to a file, the keys typed in the terminal; ended by a
    signal at the menu's prompt."""
    what = "log, ended by %s" % signal.Signals(ending).name
    with cleanup.temporary_directory() as work:
        with Pane(work) as pane:
            log = pane.path("log")
            pane.run(redirection=">log")
            pid = pane.wait_for_pid(what)
            type_answer(pane, log, MINIMUM_PROMPT, "3", what)
            for number, phrase in enumerate(PHRASES, start=1):
                type_answer(pane, log, b"%2d: " % number, phrase, what)
            expected = redirected_session()
            pane.terminal.wait(lambda: read_bytes(log) == expected, what + ": the log up to the menu's prompt")
            if pid is not None:
                os.kill(pid, ending)
            if pane.ended(what):
                check(pane.status() == 128 + ending, what + ": status %r" % pane.status())
                check(read_bytes(log) == expected, what + ": the log holds everything written")
                pane.check_put_back(what)


def check_file_size_limit():
    """results.txt already past the shell's file-size limit: "Disk full", the
    key wait, status 255, the file unchanged and the terminal put back."""
    what = "ulimit -f"
    with cleanup.temporary_directory() as work:
        with Pane(work) as pane:
            kept = b"".join(b"an earlier line of results number %04d\r\n" % n for n in range(100))
            with open(pane.path("drive_c/results.txt"), "wb") as f:
                f.write(kept)
            pane.run(before="ulimit -f 1;")
            answers = ["3"] + PHRASES + ["4"]
            terminal = pane.terminal
            terminal.wait(lambda: any(row.startswith("how few lines") for row in terminal.text()),
                          what + ": the first prompt")
            for answer in answers:
                terminal.send(answer)
                terminal.tmux("send-keys", "Enter")
            terminal.wait(lambda: any(row.startswith("Disk full in module") for row in terminal.text()),
                          what + ": \"Disk full\" on the screen")
            terminal.wait(lambda: "Hit any key to return to system" in terminal.text(), what + ": the key wait")
            for _ in range(20):
                terminal.send("x")
                if terminal.poll(lambda: read_file(pane.path("after")), timeout=0.5):
                    break
            if pane.ended(what):
                check(pane.status() == 255, what + ": status %r" % pane.status())
                check(read_bytes(pane.path("drive_c/results.txt")) == kept, what + ": results.txt unchanged")
                pane.check_put_back(what)


def check_refused_output():
    """Standard output /dev/full while the keys come from the terminal: the
    terminal put back first, then the one line on standard error below the
    program's screen, and status 255."""
    what = "> /dev/full"
    line = "quendrilvasteum: cannot write to standard output: No space left on device"
    with cleanup.temporary_directory() as work:
        with Pane(work) as pane:
            pane.run(redirection=">/dev/full")
            if pane.ended(what):
                rows = pane.rows()
                shown = rows.index(line) if line in rows else None
                check(shown is not None and rows[shown + 1] == "status=255",
                      what + ": the line, then status 255, shown below the screen: %r" % [r for r in rows if r])
                pane.check_put_back(what)


def check_ending_signal(ending):
    """A signal that ends the program at a prompt: the terminal put back, then death by that signal."""
    what = signal.Signals(ending).name
    with cleanup.temporary_directory() as work:
        with Pane(work) as pane:
            pane.run()
            terminal = pane.terminal
            terminal.wait(lambda: any(row.startswith("how few lines") for row in terminal.text()),
                          what + ": the first prompt")
            pid = pane.pid()
            if pid is not None:
                os.kill(pid, ending)
            if pane.ended(what):
                check(pane.status() == 128 + ending, what + ": status %r" % pane.status())
                pane.check_put_back(what)


def check_without_controlling_terminal(redirection):
    """setsid -w: a session without a controlling terminal. The program takes
    the terminal on its standard streams: the screens are drawn there (or go
    to the log) and the typed keys are read; no break that nobody typed."""
    what = "setsid -w" + (" " + redirection if redirection else "")
    with cleanup.temporary_directory() as work:
        with Pane(work) as pane:
            log = pane.path("log")
            pane.run(wrapper="setsid -w", redirection=redirection)
            terminal = pane.terminal
            answers = ["3"] + PHRASES + ["1", "n"]
            if redirection:
                type_answer(pane, log, MINIMUM_PROMPT, answers[0], what)
            else:
                terminal.wait(lambda: any(row.startswith("how few lines") for row in terminal.text()),
                              what + ": the first prompt on the screen")
                terminal.send(answers[0])
                terminal.tmux("send-keys", "Enter")
                terminal.wait(lambda: texts.PHRASE_HEADING[0][1] in terminal.text(),
                              what + ": the typed answer taken")
            for answer in answers[1:]:
                terminal.send(answer)
                terminal.tmux("send-keys", "Enter")
            if pane.ended(what):
                check(pane.status() == 0, what + ": status %r" % pane.status())
                if redirection:
                    got = read_bytes(log)
                    check(got.startswith(redirected_session()) and got.endswith(texts.TRY_AGAIN.encode() + b"n\r\n"),
                          what + ": the log holds the whole session, ending %r" % got[-40:])
                    check(b"*Break*" not in got, what + ": no break that nobody typed")
                pane.check_put_back(what)


def main():
    for ending in (signal.SIGHUP, signal.SIGTERM):
        check_log_while_typing(ending)
    check_file_size_limit()
    check_refused_output()
    for ending in (signal.SIGXCPU, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM):
        check_ending_signal(ending)
    for redirection in ("", ">log"):
        check_without_controlling_terminal(redirection)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
