"""A Windows console for end-to-end tests, under Wine and with no display:
the program started by console_launcher.exe in a console of its own with no
window (CREATE_NO_WINDOW), and console_helper.exe attached to that console,
which reads its cells, attributes and cursor (ReadConsoleOutputW) and
writes key event records into its input (WriteConsoleInputW).

WineConsole offers what the typed session asks of a terminal (send, screen,
text, cursor, wait, poll), so that the same session and the same screen
model check the Windows console cell by cell as they check a terminal on
Linux: the screen comes as rows of (character, foreground, background)
cells with the terminal's SGR codes for the colours.

Every Windows program of a test runs under windows/wine.sh, in the tests'
Wine prefix; a test that ends early ends its programs by their Windows
process (the helper's terminate) and its Wine processes by their pids.
"""

import os
import subprocess
import threading

import cleanup
import checks
from checks import check
from tmux_terminal import FOREGROUND_CODE, Key

HERE = os.path.dirname(os.path.abspath(__file__))
WINE = os.path.join(HERE, "..", "..", "..", "..", "windows", "wine.sh")
BACKGROUND_CODE = {n: str(40 + (code - 30 if code < 90 else code - 90 + 60)) for n, code in
                   ((n, int(c)) for n, c in FOREGROUND_CODE.items())}

# Virtual keys and scan codes of the keys the tests type, by their tmux names.
LEFT_CTRL, SHIFT, ENHANCED = 0x0008, 0x0010, 0x0100
NAMED_KEYS = {
    "Home": (0x24, 0x47, 0, ENHANCED), "End": (0x23, 0x4F, 0, ENHANCED),
    "IC": (0x2D, 0x52, 0, ENHANCED), "DC": (0x2E, 0x53, 0, ENHANCED),
    "Left": (0x25, 0x4B, 0, ENHANCED), "Right": (0x27, 0x4D, 0, ENHANCED),
    "Up": (0x26, 0x48, 0, ENHANCED), "Down": (0x28, 0x50, 0, ENHANCED),
    "C-Left": (0x25, 0x4B, 0, ENHANCED | LEFT_CTRL), "C-Right": (0x27, 0x4D, 0, ENHANCED | LEFT_CTRL),
    "C-End": (0x23, 0x4F, 0, ENHANCED | LEFT_CTRL),
    "BSpace": (0x08, 0x0E, 8, 0), "Tab": (0x09, 0x0F, 9, 0), "Enter": (0x0D, 0x1C, 13, 0),
    # Wine gives Esc the character 0, Windows 27: the record is Windows' own.
    "Escape": (0x1B, 0x01, 27, 0),
    "F5": (0x74, 0x3F, 0, 0),
}
CTRL_C = (0x43, 0x2E, 3, LEFT_CTRL)


def typed_key(character):
    """The record of a typed character: its virtual key and scan code where it
    is a letter, digit or blank (what the program goes by is the character)."""
    upper = character.upper()
    virtual_key = ord(upper) if upper.isalnum() and ord(upper) < 128 else 0
    shift = SHIFT if character.isupper() else 0
    return (virtual_key, 0, ord(character), shift)


def wine(*arguments, **options):
    return subprocess.Popen([WINE] + list(arguments), **options)


class WineConsole(cleanup.Session):
    """The program in a windowless console, and the helper attached to it."""

    def __init__(self, launcher, helper, program, environment, lines_before=0, clock=None, columns=80, rows=25):
        """clock: the frozen clock (faketime's form) of the launcher and so of the program."""
        self.columns = columns
        self.rows = rows
        self._closed = False
        self._lock = threading.Lock()
        self.exit_code = None
        self._cleanup = cleanup.register(self.close)
        command = [launcher] + (["--before", str(lines_before)] if lines_before else []) + [program]
        faked = ["faketime", "-f", clock] if clock else []
        self.launcher = subprocess.Popen(faked + [WINE] + command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         env=environment)
        first = self.launcher.stdout.readline().decode().split()
        # The console as the program found it: its size, window, cursor and modes.
        self.found = None
        if first and first[0] == "console":
            numbers = first[1:]
            self.found = {"size": (int(numbers[0]), int(numbers[1])), "window": tuple(int(n) for n in numbers[2:6]),
                          "cursor": (int(numbers[6]), int(numbers[7])), "cursor_shown": numbers[8] == "1",
                          "cursor_size": int(numbers[9]), "mode": int(numbers[10], 16),
                          "input_mode": int(numbers[11], 16)}
            first = self.launcher.stdout.readline().decode().split()
        if len(first) != 2 or first[0] != "pid":
            raise RuntimeError("the launcher did not start the program: %r" % first)
        self.pid = int(first[1])
        self.helper = wine(helper, str(self.pid), stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=environment)
        answer = self.helper.stdout.readline().decode().strip()
        if answer != "attached":
            raise RuntimeError("the helper did not attach to the console: %r" % answer)
        self._exit_thread = threading.Thread(target=self._wait_for_exit, daemon=True)
        self._exit_thread.start()

    def _wait_for_exit(self):
        for line in self.launcher.stdout:
            words = line.decode().split()
            if len(words) == 2 and words[0] == "exit":
                self.exit_code = int(words[1])

    def ended(self):
        """Whether the program has ended (its exit code is then exit_code)."""
        return self.exit_code is not None

    def command(self, line, until=None):
        """One command to the helper; its answer lines (up to "end" for a screen)."""
        with self._lock:
            self.helper.stdin.write((line + "\n").encode())
            self.helper.stdin.flush()
            answer = []
            while True:
                text = self.helper.stdout.readline().decode()
                if not text:
                    raise OSError("the console helper has gone")
                text = text.rstrip("\n")
                answer.append(text)
                if text.startswith("error") or until is None or text == until:
                    return answer

    def _record(self, key, how="key"):
        virtual_key, scan, character, state = key
        answer = self.command("%s %x %x %x %x" % (how, virtual_key, scan, character, state))
        if answer != ["ok"]:
            raise OSError("the console took no key: %r" % answer)

    def send(self, *keys):
        """Types text (strings) and keys (Key by their tmux names) in order."""
        for key in keys:
            if isinstance(key, Key):
                if key.name == "C-c":
                    self.ctrl_c()
                else:
                    self._record(NAMED_KEYS[key.name])
            else:
                for character in key:
                    self._record(typed_key(character))

    def ctrl_c(self):
        """Ctrl+C as a console takes it from the keyboard: the key-down record
        alone, which the console turns into the control event."""
        self._record(CTRL_C, "down")

    def state(self):
        """The active screen buffer: its size, window, cursor, mode and cells."""
        answer = self.command("screen", until="end")
        if answer[0].startswith("error"):
            raise OSError("the console cannot be read: %r" % answer)
        width, height = (int(n) for n in answer[0].split()[1:])
        window = tuple(int(n) for n in answer[1].split()[1:])
        row, column, visible, size = (int(n) for n in answer[2].split()[1:])
        mode = int(answer[3].split()[1], 16)
        cells = []
        for line in answer[4:4 + height]:
            cells.append([(chr(int(line[i:i + 4], 16)), int(line[i + 4:i + 6], 16)) for i in range(0, 6 * width, 6)])
        return {"size": (width, height), "window": window, "cursor": (row, column), "cursor_shown": visible == 1,
                "cursor_size": size, "mode": mode, "cells": cells}

    def screen(self):
        """The rows as (character, foreground, background) cells, colours as SGR codes."""
        return [[(c, FOREGROUND_CODE[a & 15], BACKGROUND_CODE[a >> 4]) for c, a in row]
                for row in self.state()["cells"]][:self.rows]

    def text(self):
        return ["".join(c for c, _, _ in row).rstrip() for row in self.screen()]

    def cursor(self):
        state = self.state()
        return state["cursor"], state["cursor_shown"]

    def input_mode(self):
        return int(self.command("input")[0].split()[1], 16)

    def poll(self, condition, timeout):
        """Whether condition comes to hold within timeout seconds (checks.poll)."""
        return checks.poll(condition, timeout)

    def wait(self, condition, what, timeout=10.0):
        if self.poll(condition, timeout):
            return True
        check(False, "timed out waiting for " + what)
        try:
            print("\n".join(self.text()))
        except OSError:
            print("(the console has gone)")
        return False

    def close(self):
        """Ends the program if it still runs, then the helper and the launcher."""
        cleanup.unregister(self._cleanup)
        if self._closed:
            return
        self._closed = True
        try:
            if not self.ended():
                self.command("terminate")
        except OSError:
            pass
        for process in (self.helper, self.launcher):
            try:
                if process.stdin:
                    process.stdin.close()
            except OSError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
