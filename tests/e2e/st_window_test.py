#!/usr/bin/env python3
"""The editing keys in a real st (stterm) under Xvfb, typed with xdotool.

st sends Insert and Delete as its terminfo entry names them (ESC [ 2 ~ and
ESC [ 3 ~) only in the keypad transmit mode; outside it they are ESC [ 4 h
and ESC [ P. The program puts the keypad in that mode while it runs, so
at the first phrase prompt `hello world`, Home, `J`, End, `!`, Ctrl+Left,
Insert, `big ` is "Jello big world!", and at the second `abcdef`, Left,
Left, Delete is "abcdf": the results file, written under a frozen clock,
must hold exactly the arrangement of those phrases.

After the program has ended, normally or killed by SIGTERM, the keypad is
out of that mode again: the Up key reaches the shell's next command as
ESC [ A, not ESC O A.
"""

import os
import shlex
import signal
import subprocess
import sys
import time

import cleanup
import device_session as ds
import running
from checks import check, exit_status
from xvfb_xterm import St, poll, program_command

# The phrases typed, and a minimum whose arrangement under the frozen clock
# shows both of them.
PHRASES = ["Jello big world!", "abcdf"] + [""] * 8
MINIMUM = 14
# What the Up key sends outside the keypad transmit mode.
UP_NORMAL = b"\x1b[A"


def write_script(workdir, binary, frozen):
    """The script st runs: the program (under the frozen clock, or on its
    own so that its pid is the program's), then, with the terminal raw, the
    first three bytes typed after it."""
    program = program_command(binary, os.path.join(workdir, "drive_c"), ds.CLOCK if frozen else None)
    script = os.path.join(workdir, "keys.sh")
    with open(script, "w") as f:
        f.write('tty >"$QV_TTY_FILE"\n')
        f.write("sh -c %s\n" % shlex.quote("echo $$ >pid; exec " + program))
        f.write("echo $? >status\n")
        f.write("stty raw -echo; head -c 3 >typed-after; stty sane\n")
        f.write("sleep 600\n")
    return script


def terminal_is_raw(st):
    settings = subprocess.run(["stty", "-F", st.tty, "-a"], capture_output=True, text=True).stdout
    return "-icanon" in settings.split()


def start(workdir, binary, frozen=True):
    os.makedirs(os.path.join(workdir, "drive_c"))
    st = St(workdir, write_script(workdir, binary, frozen))
    # The program has taken the terminal (raw mode, then the keypad mode);
    # st has had a moment to read what it was sent.
    started = poll(lambda: os.path.exists(os.path.join(workdir, "pid")) and terminal_is_raw(st), 15)
    time.sleep(0.5)
    return st, started


def check_keypad_put_back(st, workdir, label):
    """Up, typed once the program has gone and the shell's command reads raw, is ESC [ A."""
    ended = poll(lambda: os.path.exists(os.path.join(workdir, "status")), 15)
    if not check(ended, label + ": the program has ended"):
        return
    if not check(poll(lambda: terminal_is_raw(st), 10), label + ": the command after the program reads raw"):
        return
    st.key("Up")
    typed = os.path.join(workdir, "typed-after")
    poll(lambda: os.path.exists(typed) and os.path.getsize(typed) >= 3, 10)
    with open(typed, "rb") as f:
        got = f.read()
    check(got == UP_NORMAL, label + ": after the end, Up sends %r (keypad transmit mode left), not %r"
          % (UP_NORMAL, got))


def typed_session(binary, notice):
    label = "st, a whole session"
    with cleanup.temporary_directory(prefix="qv-st-") as workdir:
        st, started = start(workdir, binary)
        try:
            if not check(started, label + ": the program has taken the terminal"):
                return
            st.type(str(MINIMUM))
            st.key("Return")
            st.type("hello world")
            st.key("Home")
            st.type("J")
            st.key("End")
            st.type("!")
            st.key("ctrl+Left", "Insert")
            st.type("big ")
            st.key("Return")
            st.type("abcdef")
            st.key("Left", "Left", "Delete", "Return")
            for _ in range(8):
                st.key("Return")
            st.type("4")
            st.key("Return")
            st.type("n")
            st.key("Return")
            _, wanted, _ = ds.DeviceSession(notice, "file", MINIMUM, PHRASES).expected()
            check(all(phrase.encode() in wanted for phrase in PHRASES[:2]),
                  label + ": the arrangement of the frozen clock shows both phrases")
            results = os.path.join(workdir, "drive_c", "results.txt")
            poll(lambda: os.path.exists(results) and os.path.getsize(results) >= len(wanted), 15)
            got = open(results, "rb").read() if os.path.exists(results) else b""
            check(got == wanted, label + ": Insert and Delete edit the phrases (results file %r, not %r)"
                  % (got, wanted))
            check_keypad_put_back(st, workdir, label)
        finally:
            st.close()
            running.clean_faketime_leftovers()


def killed_by_sigterm(binary):
    label = "st, the program killed by SIGTERM"
    with cleanup.temporary_directory(prefix="qv-st-") as workdir:
        st, started = start(workdir, binary, frozen=False)
        try:
            if not check(started, label + ": the program has taken the terminal"):
                return
            with open(os.path.join(workdir, "pid")) as f:
                os.kill(int(f.read()), signal.SIGTERM)
            check_keypad_put_back(st, workdir, label)
        finally:
            st.close()
            running.clean_faketime_leftovers()


def main():
    binary = os.path.abspath(sys.argv[1])
    notice = running.makers_notice(binary)
    typed_session(binary, notice)
    killed_by_sigterm(binary)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
