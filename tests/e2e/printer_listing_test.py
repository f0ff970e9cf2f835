#!/usr/bin/env python3
"""The printer listing on the built program, with redirected input and output
and a frozen clock: the exact printer stream in a file, through a FIFO and
through a print command (whose own output never reaches the program's), two
listings in one session on one open printer, no printer opened for a count of
0 or less, and an Overflow that prints nothing. A print command that took the
whole printout and then failed (an exit status, a signal, a pipeline its shell
could not start under a process limit) has lost it: the session's output as
usual, the command named on standard error, and exit status 255."""

import os
import subprocess
import sys

import cleanup
import device_session as ds
import running
from checks import check, exit_status

binary = os.path.abspath(sys.argv[1])


PHRASES = ['short', '', 'a' * 79, 'b' * 80, 'c' * 81, 'd' * 100, 'e\xe9\xff\x80' * 25, 'f' * 160, 'g h', 'i']


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def session_ok(name, done, out):
    check(done.returncode == 0, '%s: exit code %d' % (name, done.returncode))
    check(done.stdout == out, '%s: redirected output differs' % name)
    check(done.stderr == b'', '%s: standard error %r' % (name, done.stderr))


def into_a_file(notice):
    with cleanup.temporary_directory() as work:
        printer = os.path.join(work, 'lpt1')
        session = ds.DeviceSession(notice, 'printer', 4, PHRASES, runs=2)
        out, _, printed = session.expected()
        done = ds.run(binary, session.stdin(), work, printer=printer)
        session_ok('file', done, out)
        check(read(printer) == printed, 'file: printer stream differs')
        # A later session prints after what is there.
        done = ds.run(binary, session.stdin(), work, printer=printer)
        check(read(printer) == printed * 2, 'file: a later session does not print at the end')


def through_a_command(notice):
    with cleanup.temporary_directory() as work:
        job = os.path.join(work, 'job')
        session = ds.DeviceSession(notice, 'printer', 2, PHRASES, runs=2)
        out, _, printed = session.expected()
        done = ds.run(binary, session.stdin(), work, printer="|echo request accepted; cat > '%s'" % job)
        session_ok('command', done, out)
        check(read(job) == printed, 'command: printer stream differs')


def through_a_fifo(notice):
    with cleanup.temporary_directory() as work:
        fifo = os.path.join(work, 'fifo')
        os.mkfifo(fifo)
        reader = subprocess.Popen(['cat', fifo], stdout=subprocess.PIPE)
        session = ds.DeviceSession(notice, 'printer', 5, PHRASES)
        out, _, printed = session.expected()
        done = ds.run(binary, session.stdin(), work, printer=fifo)
        got = reader.communicate(timeout=60)[0]
        session_ok('fifo', done, out)
        check(got == printed, 'fifo: printer stream differs')


def count_zero_or_less_opens_nothing(notice):
    with cleanup.temporary_directory() as work:
        for minimum in (-10, -32768):
            session = ds.DeviceSession(notice, 'printer', minimum, PHRASES)
            out, _, printed = session.expected()
            check(printed == b'', 'minimum %d: the model prints something' % minimum)
            done = ds.run(binary, session.stdin(), work, printer=os.path.join(work, 'no', 'printer'))
            session_ok('minimum %d without a printer' % minimum, done, out)


def overflow_prints_nothing(notice):
    if not check(ds.first_run_overflows(32767), 'the frozen clock gives no Overflow for 32767'):
        return
    with cleanup.temporary_directory() as work:
        printer = os.path.join(work, 'lpt1')
        session = ds.DeviceSession(notice, 'printer', 32767, PHRASES)
        done = ds.run(binary, session.stdin(), work, printer=printer)
        before, message = ds.split_report(done.stdout)
        check(done.returncode == 255 and message == 'Overflow', 'overflow: %r' % done.stdout[-80:])
        check(before == session.output_before_first_run(), 'overflow: output before the report differs')
        check(not os.path.exists(printer), 'overflow: the printer was opened')


def lost_printout_fails_the_end(notice):
    # A user of its own for the process limit, so that nobody else's processes count.
    user = ['setpriv', '--reuid=%d' % (60000 + os.getpid() % 5000), '--regid=65534', '--clear-groups']
    limited = user + ['prlimit', '--nproc=2:2']
    cases = [
        # Each takes the whole printout before it fails: a command that ended at
        # once could meet the program's first line with a closed pipe.
        ('|while read -r line; do :; done; false', (),
         [b'quendrilvasteum: the print command "while read -r line; do :; done; false" failed (exit status 1)']),
        ('|cat >/dev/null; kill -KILL $$', (),
         [b'quendrilvasteum: the print command "cat >/dev/null; kill -KILL $$" failed (killed by signal 9)']),
        # The shell starts and takes the whole printout with its own builtins,
        # but cannot start the pipeline after it: it says so, and fails.
        ('|while read -r line; do :; done; cat | cat >/dev/null', limited,
         [None, b'quendrilvasteum: the print command "while read -r line; do :; done; cat | cat >/dev/null"'
          b' failed (exit status 2)']),
    ]
    with cleanup.temporary_directory() as work:
        session = ds.DeviceSession(notice, 'printer', 2, PHRASES)
        out, _, _ = session.expected()
        for_others = running.copy_any_user_may_run(binary, work)
        for printer, prefix, said in cases:
            done = ds.run(for_others if prefix else binary, session.stdin(), work, printer=printer, prefix=prefix)
            lines = done.stderr.splitlines()
            check(done.returncode == 255, '%s: exit code %d' % (printer, done.returncode))
            check(done.stdout == out, '%s: redirected output differs' % printer)
            check(len(lines) == len(said) and all(w is None or w == l for w, l in zip(said, lines)),
                  '%s: standard error %r' % (printer, done.stderr))


notice = running.makers_notice(binary)
into_a_file(notice)
through_a_command(notice)
through_a_fifo(notice)
count_zero_or_less_opens_nothing(notice)
overflow_prints_nothing(notice)
lost_printout_fails_the_end(notice)
sys.exit(exit_status())
