"""The built page in headless Chromium, for the page tests: page_driver.js
(puppeteer-core) runs the browser and serves the page; this side sends it
requests and reads its answers. PageTerminal shows a tab of the page to the
terminal tests' typed session (tests/e2e/lib) as if it were a terminal, so
that the page is checked against the same screen and arrangement models.

The clock of every tab is frozen at the terminal tests' time of day (Date is
replaced in the page, the time zone is UTC), so the outputs draw what the
models draw."""

import json
import os
import shutil
import subprocess
import tempfile
import threading

import arrangement_model
import cleanup
import typed_session
from checks import check
from screen_model import ScreenModel
from tmux_terminal import FOREGROUND_CODE, Terminal

HERE = os.path.dirname(os.path.abspath(__file__))

# The typed session's frozen clock, 2026-12-22 13:45:30.25 UTC.
FROZEN_TIME = "2026-12-22T13:45:30.250Z"

# The terminal tests' keys (tmux names) as puppeteer names them.
KEY_NAMES = {
    "Home": "Home", "End": "End", "IC": "Insert", "DC": "Delete", "Left": "ArrowLeft", "Right": "ArrowRight",
    "Up": "ArrowUp", "Down": "ArrowDown", "C-Left": "Control+ArrowLeft", "C-Right": "Control+ArrowRight",
    "BSpace": "Backspace", "Escape": "Escape", "Tab": "Tab", "Enter": "Enter", "C-End": "Control+End",
    "C-c": "Control+c", "F5": "F5",
}


class PageError(ValueError):
    """A request the driver could not carry out."""


class PageBrowser(cleanup.Session):
    """One headless Chromium with the page, in a temporary directory of its own."""

    def __init__(self, page_directory, modules):
        self.workdir = tempfile.mkdtemp(prefix="qv-page-")
        env = dict(os.environ, NODE_PATH=modules)
        self.driver = subprocess.Popen(
            ["node", os.path.join(HERE, "page_driver.js"), page_directory, FROZEN_TIME, self.workdir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env, start_new_session=True)
        self.lock = threading.Lock()
        self.next_id = 0
        self._cleanup = cleanup.register(self.close)

    def request(self, op, **arguments):
        with self.lock:
            self.next_id += 1
            self.driver.stdin.write(json.dumps(dict(arguments, id=self.next_id, op=op)) + "\n")
            self.driver.stdin.flush()
            line = self.driver.stdout.readline()
        if not line:
            raise PageError("the page driver has gone")
        answer = json.loads(line)
        if "error" in answer:
            raise PageError(answer["error"])
        return answer["value"]

    def path(self, name):
        return os.path.join(self.workdir, name)

    def close(self):
        cleanup.unregister(self._cleanup)
        if self.driver.poll() is None:
            try:
                self.driver.stdin.close()
                self.driver.wait(timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(self.driver.pid, 9)
                self.driver.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)


class PageTerminal(Terminal):
    """A tab of the page as the typed session reads a terminal: the screen as
    cells (character, foreground code, background code) read from the page,
    the cursor's cell, keys sent as real key events."""

    def __init__(self, browser, tab, columns=80, rows=25):
        # No tmux here: only the Terminal's waiting is used.
        self.browser = browser
        self.tab = tab
        self.columns = columns
        self.rows = rows

    def read(self):
        return self.browser.request("screen", tab=self.tab)

    def send(self, *keys):
        for key in keys:
            if isinstance(key, str):
                if key:
                    self.browser.request("type", tab=self.tab, text=key)
            else:
                self.browser.request("press", tab=self.tab, keys=[KEY_NAMES[key.name]])

    def screen(self):
        return [[(character, FOREGROUND_CODE.get(foreground, "?"), "4%d" % background if 0 <= background < 8 else "?")
                 for character, foreground, background in row] for row in self.read()["cells"]]

    def cursor(self):
        row, column, shown = self.read()["cursor"]
        return (row, column), shown

    def close(self):
        pass


class PageSession(typed_session.TypedSession):
    """The typed session of the terminal tests, on a tab of the page."""

    def __init__(self, browser, tab, notice, label):
        self._closing = threading.Lock()
        self._closed = False
        self.binary = None
        self.browser = browser
        self.tab = tab
        self.notice = notice
        self.label = label
        self.model = ScreenModel(80, 25)
        self.random = arrangement_model.RandomSource()
        self.minimum = 0
        self.phrases = [""] * 10
        self.editing = False
        self.snapshots = {}
        self.terminal = PageTerminal(browser, tab)

    def start(self):
        self.browser.request("open", tab=self.tab)

    def start_again(self):
        """The page's control that starts the program again after its end."""
        self.browser.request("click", tab=self.tab, selector="#start-again")
        self.terminal.wait(lambda: self.terminal.read()["state"] == "running", "%s: running again" % self.label)

    def close(self):
        pass

    def ended(self):
        return self.terminal.read()["state"] == "ended"

    def expect_end(self, exit_code):
        """The program's end with the exit code; the last screen stays as the model has it."""
        terminal = self.terminal
        if not terminal.wait(self.ended, "%s: the program's end" % self.label):
            raise typed_session.SessionStopped(self.label)
        check(terminal.read()["exitCode"] == exit_code, "%s: exit code %d" % (self.label, exit_code))
        differences = self.differences()
        check(not differences, "%s: the last screen stays as it was" % self.label)
        for difference in differences:
            print("  " + difference)

    def expect_normal_end(self):
        self.expect_end(0)
