#!/usr/bin/env python3
"""The one-per-line listing of over 32,000 lines in a real tmux pane,
under tmux's own terminal types, whose terminfo entries lack "bce": the
program asks the terminal's name at start and, told it is tmux, lets tmux fill
the blanks. Prints, for TERM screen, screen-256color and tmux-256color:
- the bytes the program sends against those it sends under xterm-256color
  (whose entry announces bce, and which the screen lines benchmark shows at
  the least bytes);
- the time of the program in the pane against cat of the same bytes (the
  question left out) into the same pane, taken in turn, the median of each.
Usage: bench/tmux_listing.py [build directory, default build]
TMUX_LISTING_ROUNDS sets the runs of each (default 7).
"""

import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "lib"))
from running import clean_faketime_leftovers  # noqa: E402

TARGET_BYTES = 1.05
TARGET_TIME = 1.1
QUESTION = b"\x1b[>q\x1b[c"
CLOCK = "2026-12-22 13:45:30.25"
SESSION = "32757\n" + "".join("phrase number %d\n" % n for n in range(1, 11)) + "1\nn\n"


class Pane:
    """A private tmux server with one 80 x 25 pane running sh."""

    def __init__(self, workdir, term):
        self.socket = os.path.join(workdir, "tmux-" + term)
        self.workdir = workdir
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", workdir, "env PS1='$ ' sh")
        self.tmux("set-option", "-g", "default-terminal", term)
        self.tmux("respawn-pane", "-k", "env PS1='$ ' sh")
        self.count = 0

    def tmux(self, *args):
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args], env=env, check=True,
                              capture_output=True, text=True).stdout

    def run(self, command, timeout=300):
        """Runs a command in the pane; its seconds, by the shell's clock around it."""
        self.count += 1
        done = "%s-done%d" % (self.socket, self.count)
        line = "s=$(date +%%s%%N); %s; e=$(date +%%s%%N); echo $((e - s)) >%s.part && mv %s.part %s; clear" % (
            command, done, done, done)
        self.tmux("send-keys", "-l", "--", line)
        self.tmux("send-keys", "Enter")
        deadline = time.monotonic() + timeout
        while not os.path.exists(done):
            if time.monotonic() > deadline:
                raise SystemExit("timed out: " + command)
            time.sleep(0.01)
        with open(done) as f:
            return int(f.read()) / 1e9

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    binary = os.path.abspath(os.path.join(build, "quendrilvasteum"))
    rounds = int(os.environ.get("TMUX_LISTING_ROUNDS", "7"))
    workdir = tempfile.mkdtemp(prefix="qv-tmux-listing-")
    panes = []
    try:
        session = os.path.join(workdir, "session")
        with open(session, "w") as f:
            f.write(SESSION)
        drive_c = os.path.join(workdir, "drive_c")
        os.mkdir(drive_c)

        def program(term):
            return ("env -u COLORTERM TERM=%s LANG=C.UTF-8 QUENDRILVASTEUM_DRIVE_C=%s faketime -f %s %s <%s"
                    % (term, shlex.quote(drive_c), shlex.quote(CLOCK), shlex.quote(binary), shlex.quote(session)))

        def sent(pane, term):
            log = os.path.join(workdir, "log-" + term)
            pane.run("script -q -e -c %s %s" % (shlex.quote(program(term)), shlex.quote(log)))
            with open(log, "rb") as f:
                data = f.read()
            return data[data.index(b"\n") + 1:data.rindex(b"\nScript done")]

        reference = Pane(workdir, "xterm-256color")
        panes.append(reference)
        announced = sent(reference, "xterm-256color")
        for term in ("screen", "screen-256color", "tmux-256color"):
            pane = Pane(workdir, term)
            panes.append(pane)
            data = sent(pane, term)
            asked = data.startswith(QUESTION)
            ratio = len(data) / len(announced)
            print("TERM=%s in tmux: %d bytes (%s), under xterm-256color %d: bytes ratio %.3f (target <= %.2f): %s"
                  % (term, len(data), "the terminal asked its name" if asked else "not asked", len(announced),
                     ratio, TARGET_BYTES, "within" if ratio <= TARGET_BYTES else "OVER"))
            bytes_file = os.path.join(workdir, "bytes-" + term)
            with open(bytes_file, "wb") as f:
                f.write(data[len(QUESTION):] if asked else data)
            listing, cat = [], []
            for _ in range(rounds):
                listing.append(pane.run(program(term)))
                cat.append(pane.run("cat " + shlex.quote(bytes_file)))
            ratio = statistics.median(listing) / statistics.median(cat)
            print("TERM=%s in tmux: the program %.1f ms, cat of its bytes %.1f ms (medians of %d): time ratio %.2f "
                  "(target <= %.2f): %s" % (term, statistics.median(listing) * 1e3, statistics.median(cat) * 1e3,
                                            rounds, ratio, TARGET_TIME, "within" if ratio <= TARGET_TIME else "OVER"))
    finally:
        for pane in panes:
            pane.close()
        clean_faketime_leftovers()
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
