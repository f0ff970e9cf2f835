#!/usr/bin/env python3
"""A pseudo-terminal between a terminal (tmux) and a program, which changes
how the terminal's answers to the program's first question reach it.

Usage: answer_proxy.py MODE LOG -- PROGRAM ARGS...

The program runs on a pseudo-terminal of the proxy's own, of the size of the
proxy's terminal. Everything passes through unchanged, except the terminal's
reply to the first question the program asks (the bytes from the terminal
up to and with the answer to the device attributes request, ESC [ ? ... c),
which reaches the program as MODE says:

  cut       its first 7 bytes, then, 1.5 s later, the rest
  long-name the terminal's name 300 characters long, then the attributes
  long-da1  the name, then the attributes with 200 parameters
  osc12     a cursor colour answer holding a control sequence, then the reply

The proxy writes to LOG, one line each, "asked" when the question has come
and "answered" once the whole reply has gone on to the program, and exits
with the program's exit status.
"""

import fcntl
import os
import re
import select
import signal
import sys
import termios
import time
import tty

DEVICE_ATTRIBUTES = re.compile(rb"\x1b\[\?[0-9;]*c")
NAME = re.compile(rb"\x1bP>\|[^\x1b]*\x1b\\")


def pieces_of(mode, reply):
    """The pieces the reply goes on in, each with the pause before it."""
    if mode == "cut":
        return [(0, reply[:7]), (1.5, reply[7:])]
    if mode == "long-name":
        return [(0, NAME.sub(lambda _: b"\x1bP>|" + b"n" * 300 + b"\x1b\\", reply))]
    if mode == "long-da1":
        many = b"\x1b[?" + b";".join(b"%d" % k for k in range(1, 201)) + b"c"
        return [(0, DEVICE_ATTRIBUTES.sub(lambda _: many, reply))]
    if mode == "osc12":
        return [(0, b"\x1b]12;rgb:ffff/\x1b[31mffff/ffff\x07" + reply)]
    raise SystemExit("answer_proxy: no mode " + mode)


def main():
    mode, log_path = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    pid, master = os.forkpty()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.execvp(command[0], command)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    log = open(log_path, "w", buffering=1)
    asked = answered = False
    reply = b""
    due = []  # (when, bytes, whether it ends the reply) still to go on to the program, in order
    status = 1
    try:
        while True:
            timeout = max(0.0, due[0][0] - time.monotonic()) if due else None
            ready, _, _ = select.select([0, master], [], [], timeout)
            while due and due[0][0] <= time.monotonic():
                _, piece, last = due.pop(0)
                os.write(master, piece)
                if last:
                    log.write("answered\n")
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if not data:
                    break
                os.write(1, data)
                if not asked and b"\x1b[c" in data:
                    asked = True
                    log.write("asked\n")
            if 0 in ready:
                data = os.read(0, 65536)
                if asked and not answered:
                    reply += data
                    if DEVICE_ATTRIBUTES.search(reply):
                        answered = True
                        start = time.monotonic()
                        pieces = pieces_of(mode, reply)
                        for k, (pause, piece) in enumerate(pieces):
                            start += pause
                            due.append((start, piece, k == len(pieces) - 1))
                    continue
                if due:
                    due.append((due[-1][0], data, False))
                else:
                    os.write(master, data)
        _, wait_status = os.waitpid(pid, 0)
        status = os.waitstatus_to_exitcode(wait_status)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main())
