#!/usr/bin/env python3
"""The terminal failing under the program, on the built binary, with the
terminal a pseudo-terminal on its standard streams and no controlling
terminal (a new session), so that no SIGHUP comes from the kernel: the read
is where a hang-up shows.

A terminal that hangs up (its other side closed) ends the program as SIGHUP
does: it dies of SIGHUP, also where SIGHUP was ignored at its start, and is
never taken for the break. A read error that is no hang-up (EINVAL, by an
LD_PRELOAD shim built beside the binary) ends it with one line on standard
error and status 255, without "*Break*", and the terminal's settings are
put back."""

import os
import pty
import select
import signal
import subprocess
import sys
import termios
import time

import cleanup
import screen_texts as texts
from checks import check, exit_status

binary = os.path.abspath(sys.argv[1])
shim = os.path.join(os.path.dirname(binary), 'libterminal_read_error.so')


def received(master, until=None, seconds=10.0):
    """What the terminal's other side receives, up to a text or for a while."""
    got = b''
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and (until is None or until not in got):
        if not select.select([master], [], [], 0.1)[0]:
            if until is None:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got


def terminal():
    master, slave = pty.openpty()
    termios.tcsetwinsize(slave, (25, 80))
    return master, slave


def start(slave, work, stderr, env_changes=None, ignore_hang_up=False):
    env = {k: v for k, v in os.environ.items() if not k.startswith('QUENDRILVASTEUM_') and not k.startswith('LC_')}
    env.update({'TERM': 'xterm', 'LANG': 'C', 'QUENDRILVASTEUM_DRIVE_C': work})
    env.update(env_changes or {})
    preexec = (lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN)) if ignore_hang_up else None
    return subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=stderr, env=env, cwd=work,
                            start_new_session=True, preexec_fn=preexec)


def ended(process, seconds=10):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return 'still running after %d s' % seconds


def hang_up(ignore_hang_up):
    what = 'hang-up%s' % (' with SIGHUP ignored' if ignore_hang_up else '')
    with cleanup.temporary_directory() as work:
        master, slave = terminal()
        process = start(slave, work, slave, ignore_hang_up=ignore_hang_up)
        os.close(slave)
        shown = received(master, texts.MINIMUM_PROMPT.encode())
        check(texts.MINIMUM_PROMPT.encode() in shown, '%s: no prompt: %r' % (what, shown[-200:]))
        os.close(master)
        status = ended(process)
        check(status == -signal.SIGHUP, '%s: status %r, wanted death by SIGHUP' % (what, status))


def read_error():
    what = 'read error'
    if not check(os.path.exists(shim), 'the shim is not built beside the binary: %s' % shim):
        return
    with cleanup.temporary_directory() as work:
        master, slave = terminal()
        before = termios.tcgetattr(slave)
        trigger = os.path.join(work, 'fail-now')
        with open(os.path.join(work, 'err'), 'wb') as err:
            process = start(slave, work, err, {'LD_PRELOAD': shim, 'TERMINAL_READ_ERROR_TRIGGER': trigger})
            shown = received(master, texts.MINIMUM_PROMPT.encode())
            check(texts.MINIMUM_PROMPT.encode() in shown, '%s: no prompt: %r' % (what, shown[-200:]))
            open(trigger, 'w').close()
            os.write(master, b'5')  # wakes the program's wait; its read fails
            status = ended(process)
            shown += received(master)
        with open(os.path.join(work, 'err'), 'rb') as f:
            said = f.read()
        check(status == 255, '%s: status %r' % (what, status))
        check(said == b'quendrilvasteum: cannot read the terminal: Invalid argument\n',
              '%s: standard error %r' % (what, said))
        check(b'*Break*' not in shown and b'Hit any key' not in shown, '%s: taken for the break' % what)
        check(termios.tcgetattr(slave) == before, '%s: the terminal settings were not put back' % what)
        os.close(slave)
        os.close(master)


hang_up(False)
hang_up(True)
read_error()
sys.exit(exit_status())
