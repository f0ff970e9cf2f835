"""A typed session of the Windows console edition: the typed session of the
Linux terminal tests (typed_session), its screen model and its checks, on a
Wine console (wine_console) in place of tmux. The program runs at the same
frozen clock, with drive C in the test's own directory and the printer a
file there; the console shows numbered lines before the program starts, so
that the end can check that they come back."""

import os
import shutil
import subprocess
import tempfile
import threading

import arrangement_model as arrangement
import cleanup
import typed_session as ts
from checks import check
from running import clean_faketime_leftovers
from screen_model import ScreenModel
from wine_console import WINE as WINE_SCRIPT, WineConsole

LINES_BEFORE = 3


class Tools:
    """The programs of a Windows test, from its command line."""

    def __init__(self, arguments):
        self.program, self.launcher, self.helper = (os.path.abspath(a) for a in arguments[:3])
        self.linux_program = os.path.abspath(arguments[3]) if len(arguments) > 3 else None
        self.printer_pipe = os.path.abspath(arguments[4]) if len(arguments) > 4 else None


def windows_path(path):
    """A Linux path as Wine's drive Z sees it."""
    return "Z:" + path.replace("/", "\\")


def windows_environment(drive_c, printer=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUENDRILVASTEUM_")}
    env["TZ"] = "UTC"
    env["QUENDRILVASTEUM_DRIVE_C"] = windows_path(drive_c)
    if printer:
        env["QUENDRILVASTEUM_PRINTER"] = windows_path(printer)
    return env


class WindowsTypedSession(ts.TypedSession):
    """TypedSession on the Windows console. Only the start and the end differ."""

    def __init__(self, tools, notice, label, clock=ts.FROZEN_CLOCK, env_changes=None):
        """env_changes: variables of the program's environment set in place of the test's own."""
        # What TypedSession keeps, without its tmux terminal.
        self.binary = tools.program
        self.tools = tools
        self._closing = threading.Lock()
        self._closed = False
        self.workdir = None
        self._cleanup = cleanup.register(self.close)
        self.workdir = tempfile.mkdtemp(prefix="qv-windows-session-")
        self.notice = notice
        self.label = label
        self.notes_after_end = 0
        self.model = ScreenModel(80, 25)
        self.random = arrangement.RandomSource()
        self.minimum = 0
        self.phrases = [""] * 10
        self.editing = False
        self.snapshots = {}
        self.clock = clock
        self.drive_c = os.path.join(self.workdir, "drive_c")
        os.makedirs(self.drive_c)
        self.terminal = None
        self.env_changes = env_changes or {}

    def start(self):
        env = windows_environment(self.drive_c, os.path.join(self.workdir, "printer.txt"))
        env.update(self.env_changes)
        self.terminal = WineConsole(self.tools.launcher, self.tools.helper, self.binary, env,
                                    lines_before=LINES_BEFORE, clock=self.clock)

    def close(self):
        with self._closing:
            if not self._closed:
                self._closed = True
                if self.terminal is not None:
                    self.terminal.close()
                clean_faketime_leftovers()
                if self.workdir is not None:
                    shutil.rmtree(self.workdir, ignore_errors=True)
        cleanup.unregister(self._cleanup)

    def expect_ended(self, code):
        """The program has ended with the exit code."""
        console = self.terminal
        if not console.wait(console.ended, "%s: the program's end" % self.label):
            return False
        return check(console.exit_code == code, "%s: exit code %s, expected %d" % (self.label, console.exit_code,
                                                                                   code))

    def expect_console_put_back(self):
        """The console as the program found it: the lines it showed, its size,
        window, cursor and modes."""
        console = self.terminal
        found = console.found
        state = console.state()
        rows = ["".join(c for c, _ in row).rstrip() for row in state["cells"]]
        check(rows[:LINES_BEFORE + 1] == ["before the program, line %d" % n for n in range(1, LINES_BEFORE + 1)] + [""],
              "%s: the console shows again what it showed before (%r)" % (self.label, rows[:LINES_BEFORE + 1]))
        for what in ("size", "window", "cursor", "cursor_shown", "cursor_size", "mode"):
            check(state[what] == found[what], "%s: the console's %s back as found (%r, found %r)" % (
                self.label, what.replace("_", " "), state[what], found[what]))
        mode = console.input_mode()
        check(mode == found["input_mode"], "%s: the console's input mode back as found (%x, found %x)" % (
            self.label, mode, found["input_mode"]))

    def expect_normal_end(self):
        if self.expect_ended(0):
            self.expect_console_put_back()

    def end_key_wait(self):
        """Answers "Hit any key to return to system": a key typed during the
        pause before the wait is dropped, so one is typed until the program
        has ended; then the normal end."""
        console = self.terminal
        for _ in range(20):
            if console.ended():
                break
            console.send("x")
            console.poll(console.ended, timeout=0.5)
        self.expect_normal_end()


def run_windows_program(tools, stdin_bytes, drive_c, clock=None, printer=None, timeout=120, preexec_fn=None):
    """Runs the Windows program under Wine with redirected input and output
    (no console for it to draw on), at the frozen clock; preexec_fn as
    subprocess has it."""
    command = [WINE_SCRIPT, tools.program]
    if clock is not None:
        command = ["faketime", "-f", clock] + command
    try:
        return subprocess.run(command, input=stdin_bytes, capture_output=True, timeout=timeout,
                              env=windows_environment(drive_c, printer), preexec_fn=preexec_fn)
    finally:
        clean_faketime_leftovers()


def windows_notice(tools):
    """The maker's notice, the third line of the introduction, from the Windows program."""
    with cleanup.temporary_directory() as drive_c:
        return run_windows_program(tools, b"", drive_c).stdout.split(b"\r\n")[2].decode("latin-1")
