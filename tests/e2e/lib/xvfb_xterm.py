"""A real xterm for end-to-end tests: a private Xvfb server (its display
number chosen by the server itself, -displayfd) with one xterm in it, or
one rxvt-unicode (Urxvt), one st (St), or one mlterm (Mlterm).

The xterm runs a shell script of the test's; the script's terminal is the
xterm's pseudo-terminal, whose path the script writes down, so that the test
can send it escape sequences. What the xterm shows is read back from the
server: a screenshot of the root window (xwd, parsed here), and xterm's own
"print everything" (CSI ? 11 i: the scrollback and the screen as text, sent
to a file by its printer command). Keys are typed and the window resized
with xdotool.

Everything started here is stopped at close, or by the clean-up registry
when the test ends first.
"""

import os
import select
import shlex
import signal
import struct
import subprocess
import time

import cleanup
import checks
from checks import check
from running import program_environment

# The program in the window: its first prompt, on the 80 x 25 screen.
PROMPT = "how few lines are acceptable? "
PROMPT_ROW = 12
CURSOR_COLUMN = len(PROMPT) + 1
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# The program shows its cursor in its own white, AAAAAAh.
CURSOR_COLOUR = (170, 170, 170)


def program_command(binary, drive_c, clock=None):
    """The shell's command line that starts the program with drive C in
    drive_c, its settings the tests' own, and no COLORTERM of the window's;
    under faketime at clock where one is given."""
    env = program_environment(drive_c)
    settings = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in env.items()
                        if k.startswith(("QUENDRILVASTEUM_", "TZ")))
    frozen = "faketime -f %s " % shlex.quote(clock) if clock else ""
    return "env -u COLORTERM %s %s%s" % (settings, frozen, shlex.quote(binary))


def _stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def poll(condition, timeout):
    """Whether condition comes to hold within timeout seconds (checks.poll,
    asked less often: a condition here is often a screenshot)."""
    return checks.poll(condition, timeout, interval=0.05)


def pid_of(workdir):
    """The program's process id, which the window's shell wrote into workdir/pid."""
    with open(os.path.join(workdir, "pid")) as f:
        return int(f.read())


def end_program(window, workdir, ending):
    """Ends the program in the window by "the break" (Ctrl+C, then a key),
    "SIGTERM" or SIGHUP; whether it has ended, which the window's shell
    shows by making workdir/after."""
    after = os.path.join(workdir, "after")
    if ending == "the break":
        window.key("ctrl+c")

        # Any key after "*Break*" ends the program; one is typed until it has.
        def ended_by_a_key():
            if not os.path.exists(after):
                window.key("x")
                time.sleep(0.3)
            return os.path.exists(after)

        return poll(ended_by_a_key, 15)
    os.kill(pid_of(workdir), signal.SIGTERM if ending == "SIGTERM" else signal.SIGHUP)
    return poll(lambda: os.path.exists(after), 15)


class Screenshot:
    """The root window's pixels, from xwd's format (32 bits a pixel, as
    Xvfb's 24-bit screens give it)."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        header_size, _, _, _, self.width, self.height = header[:6]
        byte_order, bits_per_pixel, self.bytes_per_line = header[7], header[11], header[12]
        red_mask, green_mask, blue_mask = header[14:17]
        colours = header[19]
        if bits_per_pixel != 32:
            raise ValueError("xwd gave %d bits a pixel" % bits_per_pixel)
        self._masks = (red_mask, green_mask, blue_mask)
        self._order = "<" if byte_order == 0 else ">"
        self._pixels = data[header_size + 12 * colours:]

    def pixel(self, x, y):
        """(red, green, blue), 0 to 255 each."""
        offset = y * self.bytes_per_line + 4 * x
        value = struct.unpack(self._order + "I", self._pixels[offset:offset + 4])[0]
        channels = []
        for mask in self._masks:
            shift = (mask & -mask).bit_length() - 1
            channels.append((value & mask) >> shift)
        return tuple(channels)

    def box_of(self, wanted, within):
        """The smallest (left, top, right, bottom) holding every pixel of colour
        wanted inside the box within (right and bottom excluded); None if none."""
        left, top, right, bottom = within
        xs, ys = [], []
        for y in range(top, bottom):
            for x in range(left, right):
                if self.pixel(x, y) == wanted:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1


class XTerm(cleanup.Session):
    """A private Xvfb with one xterm of columns x rows running `sh script`;
    the script's first act should be `tty >"$QV_TTY_FILE"`."""

    def __init__(self, workdir, script, columns=80, rows=25, options=(), environment=None):
        self.workdir = workdir
        self.printout = os.path.join(workdir, "xterm-printout")
        self.tty_file = os.path.join(workdir, "xterm-tty")
        self.xvfb = self.xterm = None
        self._token = cleanup.register(self.close)
        if os.path.exists(self.tty_file):
            os.remove(self.tty_file)
        self._start_server()
        env = dict(os.environ)
        env.pop("TMUX", None)
        env.update({"DISPLAY": self.display, "LANG": "C.UTF-8", "QV_TTY_FILE": self.tty_file})
        env.update(environment or {})
        self.env = env
        command = self._command(columns, rows, options, script)
        self.xterm = subprocess.Popen(command, env=env, cwd=workdir, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        if not poll(lambda: os.path.exists(self.tty_file) and open(self.tty_file).read().strip(), 15):
            raise RuntimeError("the xterm did not start its script")
        self.tty = open(self.tty_file).read().strip()
        self.window = None
        poll(self._find_window, 10)

    def _command(self, columns, rows, options, script):
        return ["xterm", "-geometry", "%dx%d" % (columns, rows), "-xrm", "XTerm*printerCommand: cat >" +
                self.printout, "-xrm", "XTerm*printAttributes: 0", "-xrm", "XTerm*saveLines: 1000",
                *options, "-e", "sh", script]

    def _start_server(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                          "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL, start_new_session=True)
        finally:
            os.close(write_end)
        number = b""
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], 15)
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise RuntimeError("Xvfb did not tell its display")
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _find_window(self):
        found = self.xdotool("search", "--pid", str(self.xterm.pid)).split()
        if found:
            self.window = found[0]
        return bool(found)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True).stdout

    # Keys go to the focused window through the XTEST extension: xterm takes
    # no keys sent to it as events (allowSendEvents is off), and with no
    # window manager the focus is given by hand.
    def type(self, text):
        self.focus()
        self.xdotool("type", "--delay", "20", text)

    def focus(self):
        """Gives the window the keyboard focus (a terminal draws its cursor hollow without it)."""
        self.xdotool("windowfocus", "--sync", self.window)

    def key(self, *names):
        self.focus()
        self.xdotool("key", *names)

    def geometry(self):
        """The window's (left, top, right, bottom) on the screen, in pixels."""
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", self.window).split())
        x, y, width, height = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return x, y, x + width, y + height

    def resize(self, columns, rows):
        """Resizes the window to columns x rows of characters."""
        self.xdotool("windowsize", "--usehints", self.window, str(columns), str(rows))

    def write_to_terminal(self, data):
        """Bytes into the xterm as if a program wrote them (its escape sequences act)."""
        with open(self.tty, "wb", buffering=0) as tty:
            tty.write(data)

    def everything(self, timeout=10.0):
        """The scrollback and the screen as xterm prints them, one line each."""
        return self._printed(b"\x1b[?11i", timeout)

    def screen_text(self, timeout=10.0):
        """The screen alone as xterm prints it (the whole screen: DECPEX is off)."""
        return self._printed(b"\x1b[i", timeout)

    def _printed(self, request, timeout):
        if os.path.exists(self.printout):
            os.remove(self.printout)
        self.write_to_terminal(request)
        last = [None]

        def settled():
            if not os.path.exists(self.printout):
                return False
            size = os.path.getsize(self.printout)
            done = size > 0 and size == last[0]
            last[0] = size
            return done

        if not poll(settled, timeout):
            check(False, "xterm printed nothing")
            return []
        with open(self.printout, errors="replace") as f:
            return f.read().split("\n")

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.display], check=True,
                              capture_output=True).stdout
        return Screenshot(data)

    def running(self):
        return self.xterm is not None and self.xterm.poll() is None

    def close(self):
        cleanup.unregister(self._token)
        _stop(self.xterm)
        _stop(self.xvfb)


class Urxvt(XTerm):
    """rxvt-unicode in place of the xterm, with its own colours unless the
    options say others; without a scrollbar or an inner border, so that its
    window is the character cells alone. It has no print of what it shows:
    screen_text and everything are the xterm's only."""

    def _command(self, columns, rows, options, script):
        return ["urxvt", "-geometry", "%dx%d" % (columns, rows), "+sb", "-b", "0", *options, "-e", "sh", script]

    def cell_pixels(self, shot, column, row, columns=80, rows=25):
        """The set of colours in the character cell at column, row (from 1)."""
        left, top, right, bottom = self.geometry()
        width, height = (right - left) // columns, (bottom - top) // rows
        x0, y0 = left + (column - 1) * width, top + (row - 1) * height
        return {shot.pixel(x, y) for x in range(x0, x0 + width) for y in range(y0, y0 + height)}

    def prompt_shown(self):
        """Whether the program's first prompt shows: a cell of it not all black."""
        shot = self.screenshot()
        return any(self.cell_pixels(shot, column, PROMPT_ROW) != {BLACK} for column in range(1, len(PROMPT)))


class St(XTerm):
    """st (the Debian package stterm) in place of the xterm, with TERM as it
    sets it (st-256color). It has no print of what it shows: screen_text and
    everything are the xterm's only."""

    def _command(self, columns, rows, options, script):
        return ["stterm", "-g", "%dx%d" % (columns, rows), *options, "-e", "sh", script]


class Mlterm(Urxvt):
    """mlterm in place of the xterm, with TERM as it sets it unless the
    options say another (-y), without a scrollbar or an inner border, and
    with a home of its own, so that no setting of the user's reaches it (it
    keeps them in ~/.mlterm). It has no print of what it shows: screen_text
    and everything are the xterm's only."""

    def _command(self, columns, rows, options, script):
        home = os.path.join(self.workdir, "mlterm-home")
        os.makedirs(home, exist_ok=True)
        self.env["HOME"] = home
        return ["mlterm", "-g", "%dx%d" % (columns, rows), "--sb=false", "--border=0", *options,
                "-e", "sh", script]
