#!/usr/bin/env python3
"""The results file on the built program, with redirected input and output and
a frozen clock: the exact bytes of the file and of the output after whole
sessions, the append point on an end-of-file mark, a run that writes the
separator alone, an Overflow that leaves the file as it was, and eight copies
of the program appending to one file at once without losing a line."""

import os
import subprocess
import sys

import cleanup
import device_session as ds
import running
from checks import check, exit_status

binary = sys.argv[1]


PHRASES = ['alpha', '', 'gamma ray', 'd\xe9lta', 'e' * 79, 'f' * 80, 'g' * 120, 'h', 'iota', 'kappa']


def results(drive):
    with open(os.path.join(drive, 'results.txt'), 'rb') as f:
        return f.read()


def whole_sessions(notice):
    """Two runs on a new file, then a third session appending after them."""
    with cleanup.temporary_directory() as drive:
        session = ds.DeviceSession(notice, 'file', 3, PHRASES, runs=2)
        out, file_bytes, _ = session.expected()
        done = ds.run(binary, session.stdin(), drive)
        check(done.returncode == 0, 'two runs: exit code %d' % done.returncode)
        check(done.stdout == out, 'two runs: redirected output differs')
        check(done.stderr == b'', 'two runs: standard error %r' % done.stderr)
        check(results(drive) == file_bytes, 'two runs: file differs')
        check(file_bytes.count(ds.SEPARATOR) == 2, 'two runs: separators')
        done = ds.run(binary, session.stdin(), drive)
        check(results(drive) == file_bytes * 2, 'a later session appends after the earlier ones')


def end_of_file_mark(notice):
    """A file another program left ending in 1Ah loses that byte to the first new line."""
    with cleanup.temporary_directory() as drive:
        with open(os.path.join(drive, 'RESULTS.TXT'), 'wb') as f:
            f.write(b'from an editor\r\n\x1a')
        session = ds.DeviceSession(notice, 'file', 1, PHRASES)
        _, file_bytes, _ = session.expected()
        done = ds.run(binary, session.stdin(), drive)
        check(done.returncode == 0, 'mark: exit code %d' % done.returncode)
        with open(os.path.join(drive, 'RESULTS.TXT'), 'rb') as f:
            check(f.read() == b'from an editor\r\n' + file_bytes, 'mark: the line does not start on the mark')
        check(not os.path.exists(os.path.join(drive, 'results.txt')), 'mark: a second file was made')


def separator_alone(notice):
    for minimum in (-20, -32768):
        with cleanup.temporary_directory() as drive:
            session = ds.DeviceSession(notice, 'file', minimum, PHRASES)
            out, _, _ = session.expected()
            done = ds.run(binary, session.stdin(), drive)
            check(done.returncode == 0 and done.stdout == out, 'minimum %d: session differs' % minimum)
            check(results(drive) == ds.SEPARATOR, 'minimum %d: not the separator alone' % minimum)


def overflow(notice):
    if not check(ds.first_run_overflows(32767), 'the frozen clock gives no Overflow for 32767; pick another clock'):
        return
    with cleanup.temporary_directory() as drive:
        with open(os.path.join(drive, 'results.txt'), 'wb') as f:
            f.write(b'earlier\r\n')
        session = ds.DeviceSession(notice, 'file', 32767, PHRASES)
        done = ds.run(binary, session.stdin(), drive)
        before, message = ds.split_report(done.stdout)
        check(done.returncode == 255, 'overflow: exit code %d' % done.returncode)
        check(message == 'Overflow', 'overflow: report %r' % done.stdout[-80:])
        check(before == session.output_before_first_run(), 'overflow: output before the report differs')
        check(results(drive) == b'earlier\r\n', 'overflow: the file changed')


def eight_copies_at_once(notice):
    """Each copy appends two runs of several hundred lines of its own."""
    copies = 8
    with cleanup.temporary_directory() as drive:
        sessions = [ds.DeviceSession(notice, 'file', 300, ['copy %d phrase %d' % (c, k) for k in range(10)], runs=2)
                    for c in range(copies)]
        env = running.program_environment(drive)
        processes = [subprocess.Popen(['faketime', '-f', ds.CLOCK, binary], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                      start_new_session=True) for _ in sessions]
        for process, session in zip(processes, sessions):
            process.stdin.write(session.stdin())
            process.stdin.close()
        codes = [process.wait(timeout=300) for process in processes]
        running.clean_faketime_leftovers()
        check(codes == [0] * copies, 'eight copies: exit codes %r' % codes)
        lines = results(drive).split(b'\r\n')
        check(lines[-1] == b'', 'eight copies: the file does not end with a line end')
        lines = lines[:-1]
        for c, session in enumerate(sessions):
            _, own, _ = session.expected()
            wanted = [line for line in own.split(b'\r\n')[:-1] if line != ds.SEPARATOR[:-2]]
            got = [line for line in lines if line.startswith(b'copy %d ' % c)]
            check(got == wanted, 'eight copies: the lines of copy %d are not all there in order' % c)
        separators = sum(1 for line in lines if line == ds.SEPARATOR[:-2])
        check(separators == 2 * copies, 'eight copies: %d separators' % separators)
        strays = [line for line in lines if not line.startswith(b'copy ') and line != ds.SEPARATOR[:-2]]
        check(not strays, 'eight copies: damaged lines %r' % strays[:3])


notice = running.makers_notice(binary)
whole_sessions(notice)
end_of_file_mark(notice)
separator_alone(notice)
overflow(notice)
eight_copies_at_once(notice)
sys.exit(exit_status())
