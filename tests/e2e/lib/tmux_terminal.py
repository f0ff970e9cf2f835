"""A real terminal for end-to-end tests: a private tmux server with one window
running an interactive sh, driven with send-keys and read with capture-pane.

Each Terminal starts a server of its own (a killed server takes a while to
go), with its socket in the test's temporary directory and no configuration
file, and kills it at close, or by way of the clean-up registry when the
test ends first (see cleanup). The screen is read as cells (character,
foreground, background) from capture-pane -e, whose colours are the
terminal's SGR codes; FOREGROUND_CODE maps the program's colour numbers
onto them.
"""

import os
import re
import signal
import subprocess

import cleanup
import checks
from checks import check

SGR = re.compile(r"\x1b\[([0-9;:]*)m")

# The program's colour number -> the terminal's 16-colour foreground code
# (the terminal numbers the base colours red, green, yellow, blue, ... after black).
FOREGROUND_CODE = {0: "30", 1: "34", 2: "32", 3: "36", 4: "31", 5: "35", 6: "33", 7: "37", 8: "90",
                   9: "94", 10: "92", 11: "96", 12: "91", 13: "95", 14: "93", 15: "97"}
BLACK_BACKGROUND = "40"


def cells_of_lines(lines):
    """The cells of captured lines: (character, foreground, background). The
    colours in force carry over from one line to the next, as tmux writes them."""
    foreground, background = "39", "49"
    screen = []
    for line in lines:
        result = []
        position = 0
        for match in SGR.finditer(line + "\x1b[9999m"):
            result.extend((c, foreground, background) for c in line[position:match.start()])
            position = match.end()
            params = match.group(1).split(";") if match.group(1) else ["0"]
            i = 0
            while i < len(params):
                p = params[i]
                if p in ("", "0"):
                    foreground, background = "39", "49"
                elif p in ("38", "48") and i + 1 < len(params):
                    length = 5 if params[i + 1] == "2" else 3
                    value = ";".join(params[i:i + length])
                    if p == "38":
                        foreground = value
                    else:
                        background = value
                    i += length - 1
                elif re.fullmatch(r"3[0-7]|39|9[0-7]", p):
                    foreground = p
                elif re.fullmatch(r"4[0-7]|49|10[0-7]", p):
                    background = p
                i += 1
        screen.append(result)
    return screen


def text_of(row_cells):
    return "".join(c for c, _, _ in row_cells).rstrip()


def read_file(path):
    """A file's text without its line end; empty when it does not exist yet."""
    try:
        with open(path) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""


def read_bytes(path):
    """A file's bytes; none when it does not exist yet."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


class Key:
    """A key by its tmux name (Home, BSpace, C-Left, ...), as opposed to typed text."""

    def __init__(self, name):
        self.name = name

    def __repr__(self):
        return self.name


# From then on a Terminal that starts ends its thread instead (the test is ending).
refuse_new_terminals = cleanup.refuse_new
test_ending = cleanup.ending


class Terminal(cleanup.Session):
    """A private tmux server with one window of columns x rows running an interactive sh."""

    started = 0

    def __init__(self, workdir, columns=80, rows=25, environment=None):
        Terminal.started += 1
        self.socket = os.path.join(workdir, "tmux-%d" % Terminal.started)
        self.workdir = workdir
        self.columns = columns
        self.rows = rows
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        env["LANG"] = "C.UTF-8"
        env.update(environment or {})
        self.env = env
        self.server = None
        self._closed = False
        self._cleanup = cleanup.register(self.close)
        self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), "-c", workdir,
                  "env PS1='$ ' LANG=C.UTF-8 COLORTERM= sh -i")
        self.server = int(self.tmux("display-message", "-p", "#{pid}"))
        self.wait(lambda: self.text()[0].startswith("$"), "the shell's prompt")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args], env=self.env,
                              check=True, capture_output=True, text=True).stdout

    def type(self, line):
        """Types a line into the shell and presses Enter."""
        self.tmux("send-keys", "-l", "--", line)
        self.tmux("send-keys", "Enter")

    def type_command(self, line):
        """Types a command line once the shell waits at its prompt: typed while the
        shell still runs the line before, the kernel would echo it above the prompt."""
        self.wait(self.at_prompt, "the shell's prompt before " + repr(line))
        self.type(line)

    def at_prompt(self):
        """Whether the cursor sits just after the shell's "$ " on a row of its own."""
        (row, column), _shown = self.cursor()
        return column == 3 and self.text()[row - 1] == "$"

    def send(self, *keys):
        """Sends typed text (strings) and keys (Key) in order."""
        for key in keys:
            if isinstance(key, Key):
                self.tmux("send-keys", key.name)
            elif key:
                self.tmux("send-keys", "-l", "--", key)

    def screen(self):
        """The rows as cells, trailing blanks included."""
        return cells_of_lines(self.tmux("capture-pane", "-p", "-e", "-N").split("\n")[:self.rows])

    def text(self):
        return [text_of(row) for row in self.screen()]

    def history(self):
        return self.tmux("capture-pane", "-p", "-S", "-", "-E", "-1").split("\n")

    def cursor(self):
        """The cursor: (row, column) counted from 1, and whether it is shown."""
        y, x, shown = self.tmux("display-message", "-p", "#{cursor_y} #{cursor_x} #{cursor_flag}").split()
        return (int(y) + 1, int(x) + 1), shown == "1"

    def keypad_transmit(self):
        """Whether the pane is in keypad transmit mode: the cursor keys and the
        keypad in their application forms (DECCKM and DECKPAM), both or neither."""
        cursor, keypad = self.tmux("display-message", "-p", "#{keypad_cursor_flag} #{keypad_flag}").split()
        return {("1", "1"): True, ("0", "0"): False}.get((cursor, keypad), (cursor, keypad))

    def tty_settings(self):
        return subprocess.run(["stty", "-F", self.tty_path(), "-g"], check=True, capture_output=True,
                              text=True).stdout.strip()

    def tty_path(self):
        return self.tmux("display-message", "-p", "#{pane_tty}").strip()

    def poll(self, condition, timeout):
        """Whether condition comes to hold within timeout seconds (checks.poll)."""
        return checks.poll(condition, timeout)

    def wait(self, condition, what, timeout=10.0):
        """Polls condition until it holds; a timeout is a failed check, with the screen shown."""
        if self.poll(condition, timeout):
            return True
        check(False, "timed out waiting for " + what)
        try:
            print("\n".join(self.text()))
        except subprocess.CalledProcessError:
            print("(the terminal has gone)")
        return False

    def close(self):
        cleanup.unregister(self._cleanup)
        if self._closed:
            return
        self._closed = True
        killed = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "kill-server"], env=self.env,
                                capture_output=True).returncode == 0
        if not killed and self.server is not None:
            # The socket has gone with its directory: the server by its pid.
            try:
                os.kill(self.server, signal.SIGTERM)
            except ProcessLookupError:
                pass
