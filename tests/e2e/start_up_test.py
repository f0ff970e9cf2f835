#!/usr/bin/env python3
"""What a start costs that its mode does not need, left out.

- The program loads no shared library but the C library: the terminfo
  library and the C++ runtime are linked in, and no maths library is needed
  (unless the build was configured to link them shared).
- Without a terminal (standard input and output piped, no controlling
  terminal) it reads no terminfo entry: TERMINFO names a directory whose
  entry for TERM is a FIFO, which would hold any reader of it for ever.
- Without a terminal it catches none of the signals only a terminal needs
  (SIGTSTP, SIGCONT, SIGWINCH: /proc's SigCgt while it waits for input); on
  a terminal (a pseudo-terminal of the test's own) it catches them all.
- A piped run to the end of its input, under each locale, makes no pipe (the
  interrupt's wake pipe at the end is for a print command that is waited
  for; a print command named but not used is not started) and gives the
  introduction, the report and status 255 as a run without strace does."""

import fcntl
import os
import pty
import signal
import struct
import subprocess
import sys
import termios
import time

import cleanup
from checks import check, exit_status
from pseudo_terminal import read_more
from running import program_environment

binary = os.path.abspath(sys.argv[1])
TERMINAL_SIGNALS = (signal.SIGTSTP, signal.SIGCONT, signal.SIGWINCH)


def configured(option):
    """The value of a CMake option in the cache beside the binary, or None."""
    cache = os.path.join(os.path.dirname(binary), "CMakeCache.txt")
    if not os.path.exists(cache):
        return None
    with open(cache) as f:
        for line in f:
            if line.startswith(option + ":"):
                return line.split("=", 1)[1].strip()
    return None


def check_libraries():
    if "OFF" in (configured("QUENDRILVASTEUM_STATIC_TINFO"), configured("QUENDRILVASTEUM_STATIC_CXX_RUNTIME")) or \
            configured("QUENDRILVASTEUM_SANITIZE") == "ON":
        print("skipped: the build links its libraries shared")
        return
    dynamic = subprocess.run(["readelf", "-d", binary], check=True, capture_output=True, text=True).stdout
    needed = sorted(line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line)
    check([n for n in needed if not n.startswith("ld-linux")] == ["libc.so.6"],
          "the program needs the C library alone, got %r" % needed)


def caught_signals(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("SigCgt:"):
                mask = int(line.split()[1], 16)
                return {s for s in range(1, 65) if mask >> (s - 1) & 1}
    return set()


def wait_until_reading(program):
    """Waits until the program blocks reading its input (its introduction written)."""
    for _ in range(200):
        try:
            with open("/proc/%d/wchan" % program.pid) as f:
                if f.read() not in ("", "0"):
                    return True
        except OSError:
            return False
        time.sleep(0.02)
    return False


def check_piped(work):
    terminfo = os.path.join(work, "terminfo")
    os.makedirs(os.path.join(terminfo, "q"))
    os.mkfifo(os.path.join(terminfo, "q", "qv-fifo-entry"))
    env = program_environment(os.path.join(work, "drive_c"))
    env.update(TERMINFO=terminfo, TERM="qv-fifo-entry")
    program = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=env, start_new_session=True)
    try:
        introduction = read_more(program.stdout.fileno(), until=b"quendrilvasteum", timeout=10)
        check(introduction.startswith(b"quendrilvasteum"),
              "piped: the introduction comes without the terminfo entry being read, got %r" % introduction)
        if wait_until_reading(program):
            caught = caught_signals(program.pid)
            check(not caught & set(TERMINAL_SIGNALS),
                  "piped: no signal only a terminal needs is caught (%r)" % sorted(caught & set(TERMINAL_SIGNALS)))
            check(signal.SIGTERM in caught and signal.SIGINT in caught, "piped: the endings are caught")
        program.stdin.close()
        status = program.wait(timeout=20)
        check(status == 255, "piped: status %r at the end of the input" % status)
    except subprocess.TimeoutExpired:
        check(False, "piped: the program still runs")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def check_piped_system_calls(work):
    printer = "|cat >%s" % os.path.join(work, "printout")
    trace = os.path.join(work, "trace")
    for locale in ("C", "C.UTF-8"):
        env = program_environment(os.path.join(work, "drive_c"), printer=printer, locale=locale)
        plain = subprocess.run([binary], stdin=subprocess.DEVNULL, capture_output=True, env=env,
                               start_new_session=True, timeout=20)
        traced = subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e", "trace=pipe,pipe2", binary],
                                stdin=subprocess.DEVNULL, capture_output=True, env=env, start_new_session=True,
                                timeout=20)
        check(plain.returncode == 255 and b"\r\nInput past end of file in module " in plain.stdout,
              "%s: the run ends at the end of its input: %r %r" % (locale, plain.returncode, plain.stdout[-80:]))
        check((traced.returncode, traced.stdout, traced.stderr) == (plain.returncode, plain.stdout, plain.stderr),
              "%s: the traced run gives the same" % locale)
        with open(trace) as f:
            calls = f.read()
        check(calls == "", "%s: a piped run without printing makes no pipe, got %r" % (locale, calls))
    check(not os.path.exists(os.path.join(work, "printout")), "the unused print command is not started")


def check_on_terminal(work):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = program_environment(os.path.join(work, "drive_c"))
    env.pop("TMUX", None)
    env["TERM"] = "xterm-256color"
    program = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env,
                               start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    try:
        shown = read_more(master, until=b"how few lines are acceptable? ")
        check(b"how few lines are acceptable? " in shown, "on a terminal: the first prompt")
        caught = caught_signals(program.pid)
        check(set(TERMINAL_SIGNALS) <= caught,
              "on a terminal: the signals a terminal needs are caught (%r)" % sorted(caught))
    finally:
        program.kill()
        program.wait()
        os.close(master)


def main():
    check_libraries()
    with cleanup.temporary_directory(prefix="qv-start-") as work:
        os.makedirs(os.path.join(work, "drive_c"))
        check_piped(work)
        check_piped_system_calls(work)
        check_on_terminal(work)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
