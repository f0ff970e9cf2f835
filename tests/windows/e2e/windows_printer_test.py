#!/usr/bin/env python3
"""The Windows console edition printing to named pipes whose reader
misbehaves, under Wine: one that never reads is "Device timeout" after the
printer timeout (made short for the test), one whose reader disconnects is
"Device fault"; each with the Linux edition's standard output and exit
status for its own such printer (a FIFO nobody reads, a print command that
has gone), and the line on standard error. Then in a console, Ctrl+C while
the program waits for the pipe with the whole 30 s timeout: "*Break*" at
once, the key wait, exit status 0 and the console put back.

Usage: windows_printer_test.py PROGRAM.exe LAUNCHER.exe HELPER.exe LINUX_PROGRAM PRINTER_PIPE.exe
"""

import os
import subprocess
import sys
import time

import cleanup
import device_session as ds
import running
import windows_session as ws
from checks import check, exit_status

TIMEOUT_MS = 300
# Far less than the program may take: every case here ends within its timeout and start-up.
QUICK_SECONDS = 30
# Far more than the pipe's 4 KB hold, and than a Linux FIFO's 64 KB.
LONG_PHRASES = ['%d' % k + 'x' * 78 for k in range(10)]
MINIMUM = 3000


class PrinterPipe(cleanup.Session):
    """\\\\.\\pipe\\NAME of printer_pipe.exe, its reader stalled or gone, until closed."""

    made = 0

    def __init__(self, tools, mode, environment):
        PrinterPipe.made += 1
        short_name = 'quendrilvasteum-e2e-%d-%d' % (os.getpid(), PrinterPipe.made)
        self.name = '\\\\.\\pipe\\' + short_name
        self._cleanup = cleanup.register(self.close)
        self.process = subprocess.Popen([ws.WINE_SCRIPT, tools.printer_pipe, short_name, mode],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=environment)
        ready = self.process.stdout.readline()
        if ready.strip() != b'ready':
            raise RuntimeError('the pipe was not made: %r' % ready)

    def close(self):
        cleanup.unregister(self._cleanup)
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def windows_run(tools, stdin, drive_c, printer):
    """The program redirected at the frozen clock. Wine's timed waits go by
    the monotonic clock, which faketime then leaves running."""
    env = ws.windows_environment(drive_c)
    env.update({'QUENDRILVASTEUM_PRINTER': printer, 'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': str(TIMEOUT_MS),
                'FAKETIME_DONT_FAKE_MONOTONIC': '1'})
    command = ['faketime', '-f', ds.CLOCK, ws.WINE_SCRIPT, tools.program]
    try:
        return subprocess.run(command, input=stdin, capture_output=True, timeout=60, env=env)
    finally:
        running.clean_faketime_leftovers()


def check_pipe(tools, work, mode, report, linux_printer, said):
    what = 'a pipe whose reader %s' % {'stall': 'never reads', 'leave': 'has gone'}[mode]
    session = ds.DeviceSession(running.makers_notice(tools.linux_program), 'printer', MINIMUM, LONG_PHRASES)
    drive_c = os.path.join(work, 'no-drive')
    with PrinterPipe(tools, mode, ws.windows_environment(drive_c)) as pipe:
        started = time.monotonic()
        done = windows_run(tools, session.stdin(), drive_c, pipe.name)
        took = time.monotonic() - started
    check(took < QUICK_SECONDS, '%s: took %.1f s' % (what, took))
    before, message = ds.split_report(done.stdout)
    check(message == report, '%s: report %r, wanted %r' % (what, done.stdout[-90:], report))
    check(before == session.output_before_first_run(), '%s: the output before the report differs' % what)
    check(done.stderr == said(pipe.name), '%s: standard error %r' % (what, done.stderr))
    linux = ds.run(tools.linux_program, session.stdin(), drive_c, linux_printer,
                   env_changes={'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': str(TIMEOUT_MS)})
    check(done.returncode == linux.returncode == 255, '%s: exit status %d, the Linux edition\'s %d' % (
        what, done.returncode, linux.returncode))
    check(done.stdout == linux.stdout, '%s: standard output the Linux edition\'s, byte for byte' % what)


def check_redirected(tools, work):
    # On Linux: a FIFO whose reader never reads, and a print command that ends at once.
    fifo = os.path.join(work, 'fifo')
    os.mkfifo(fifo)
    idle_reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        check_pipe(tools, work, 'stall', 'Device timeout', fifo,
                   lambda name: b'quendrilvasteum: the printer "%s" took no bytes for %d ms\n' % (
                       name.encode(), TIMEOUT_MS))
    finally:
        os.close(idle_reader)
    check_pipe(tools, work, 'leave', 'Device fault', '|exit 0', lambda name: b'')


def check_break_while_waiting(tools, work):
    """Ctrl+C in the console while the program waits for a pipe that reads
    nothing, with the whole printer timeout: the break ending at once."""
    notice = running.makers_notice(tools.linux_program)
    with PrinterPipe(tools, 'stall', ws.windows_environment(work)) as pipe:
        with ws.WindowsTypedSession(tools, notice, 'the break while printing',
                                    env_changes={'QUENDRILVASTEUM_PRINTER': pipe.name}) as session:
            session.start()
            session.introduction(minimum=MINIMUM)
            session.phrase_entry([([([phrase], phrase, len(phrase))], phrase) for phrase in LONG_PHRASES])
            session.menu(3)
            console = session.terminal
            # The listing waits for the pipe.
            time.sleep(1.0)
            check(not console.ended(), 'the program waits for the pipe')
            started = time.monotonic()
            console.ctrl_c()
            broke = console.wait(lambda: any(row.endswith('*Break*') for row in console.text()), '*Break*')
            check(time.monotonic() - started < 10, 'the break came only after %.1f s' % (time.monotonic() - started))
            if broke and console.wait(lambda: 'Hit any key to return to system' in console.text(), 'the key wait'):
                session.end_key_wait()


def main():
    tools = ws.Tools(sys.argv[1:])
    with cleanup.temporary_directory() as work:
        check_redirected(tools, work)
        check_break_while_waiting(tools, work)
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
