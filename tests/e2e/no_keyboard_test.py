#!/usr/bin/env python3
"""A terminal on standard input that cannot be the keyboard: no controlling
terminal (setsid), standard input the terminal opened for reading only, and
its name closed to the user the program runs as (setpriv), so the program
can neither open it for reading and writing nor use the stream both ways.
No key could ever be read: the program refuses to start with one line on
standard error and status 1, writes nothing else, and leaves the terminal's
settings as they were. Its standard output and error go to files in one
case and to the same terminal, opened for writing only, in the other."""

import os
import pty
import subprocess
import sys

import cleanup
from checks import check, exit_status
from pseudo_terminal import read_more

binary = os.path.abspath(sys.argv[1])
UNPRIVILEGED = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def settings(descriptor):
    return subprocess.run(["stty", "-g"], stdin=descriptor, capture_output=True, check=True).stdout


def check_refused(outputs_on_terminal):
    what = "output on the terminal" if outputs_on_terminal else "output to files"
    master, slave = pty.openpty()
    name = os.ttyname(slave)
    reading = os.open(name, os.O_RDONLY | os.O_NOCTTY)
    writing = os.open(name, os.O_WRONLY | os.O_NOCTTY)
    try:
        with cleanup.temporary_directory() as work:
            before = settings(slave)
            with open(os.path.join(work, "out"), "wb") as out, open(os.path.join(work, "err"), "wb") as err:
                streams = (writing, writing) if outputs_on_terminal else (out, err)
                try:
                    ended = subprocess.run(["setsid", "-w"] + UNPRIVILEGED + [binary], stdin=reading,
                                           stdout=streams[0], stderr=streams[1], cwd=work, timeout=20,
                                           env=dict(os.environ, QUENDRILVASTEUM_DRIVE_C=work, LC_ALL="C"))
                    status = ended.returncode
                except subprocess.TimeoutExpired:
                    status = "still running after 20 s"
            shown = read_more(master, quiet=0.2)
            if outputs_on_terminal:
                message, written = shown, b""
            else:
                message = open(os.path.join(work, "err"), "rb").read()
                written = open(os.path.join(work, "out"), "rb").read()
                check(shown == b"", what + ": nothing shown on the terminal, got %r" % shown[:80])
            check(status == 1, what + ": status %r" % status)
            lines = message.replace(b"\r\n", b"\n").splitlines()
            check(len(lines) == 1 and b"standard input" in lines[0] and b"keyboard" in lines[0],
                  what + ": one line on standard error naming standard input, got %r" % message)
            check(written == b"", what + ": nothing on standard output, got %r" % written[:80])
            check(settings(slave) == before, what + ": the terminal's settings as before")
    finally:
        for descriptor in (reading, writing, slave, master):
            os.close(descriptor)


def main():
    for outputs_on_terminal in (False, True):
        check_refused(outputs_on_terminal)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
