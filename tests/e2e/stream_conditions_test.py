#!/usr/bin/env python3
"""The standard streams under bad conditions, on the built program at a frozen
clock: standard output closed, a full device, a full disk part way, a pipe
whose reader has gone, and a non-blocking pipe with a slow reader; standard
input closed, and non-blocking with its input arriving late. Each stdout
failure comes both before anything was printed and after a listing on the
printer (or in the results file); the answers to --help and --version meet
a full device and a reader that has gone. Checked for each: the exit status,
the one line on standard error, and the bytes that reached standard output,
the printer and results.txt."""

import fcntl
import os
import signal
import subprocess
import sys
import threading
import time

import cleanup
import device_session as ds
import running
import screen_texts as texts
from checks import check, exit_status
from dialogue_model import Session
from redirected_output import RedirectedOutput

binary = os.path.abspath(sys.argv[1])

PHRASES = ['phrase %d' % k for k in range(1, 11)]
FIRST_PROMPT = texts.MINIMUM_PROMPT.encode()
NO_SPACE = b'quendrilvasteum: cannot write to standard output: No space left on device\n'
BROKEN_PIPE = b'quendrilvasteum: cannot write to standard output: Broken pipe\n'


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return None


NOTICE = running.makers_notice(binary)


class DeviceListings:
    """Runs of the printer or the results-file output: the printout or
    results.txt, and little on standard output."""

    def __init__(self, method, runs):
        self.method = method
        self.session = ds.DeviceSession(NOTICE, method, 3, PHRASES, runs=runs)
        self.out, results, printed = self.session.expected()
        self.printed = printed if method == 'printer' else None
        self.results = results if method == 'file' else None

    def stdin(self):
        return self.session.stdin()


class LongScreenListing:
    """One listing of thousands of lines on standard output, far more than a pipe holds."""

    MINIMUM = 3000
    PHRASES = [('phrase %d ' % k).ljust(70, '.') for k in range(1, 11)]

    def __init__(self):
        out = RedirectedOutput()
        session = Session(out, NOTICE, ds.SEED)
        session.introduction(str(self.MINIMUM), self.MINIMUM)
        session.phrase_entry([(p, p) for p in self.PHRASES])
        session.menu('1')
        session.screen_lines()
        session.repeat('n')
        self.out = bytes(out.bytes)
        self.printed = self.results = None

    def stdin(self):
        return ('\n'.join([str(self.MINIMUM)] + self.PHRASES + ['1', 'n']) + '\n').encode('latin-1')


class Run:
    """One start of the program in a fresh work directory: drive C and the
    printer file in it; standard output and input as the case makes them.
    The clock is frozen, except where a standard stream is closed: faketime's
    library opens a file of its own before the program starts, and would take
    the closed descriptor's number."""

    def __init__(self, work, session, frozen=True):
        self.work = work
        self.drive = os.path.join(work, 'drive_c')
        os.mkdir(self.drive)
        self.printer = os.path.join(work, 'lpt1')
        self.session = session
        self.frozen = frozen
        self.out, self.results, self.printed = session.out, session.results, session.printed

    def command(self, prefix=()):
        frozen = ['faketime', '-f', ds.CLOCK] if self.frozen else []
        return frozen + list(prefix) + [binary]

    def environment(self):
        return running.program_environment(self.drive, self.printer)

    def start(self, prefix=(), **streams):
        streams.setdefault('stderr', subprocess.PIPE)
        return subprocess.Popen(self.command(prefix), env=self.environment(), start_new_session=True, **streams)

    def finish(self, process, timeout=60):
        if process.stdin is not None and process.stdin.closed:
            process.stdin = None
        if process.stdout is not None and process.stdout.closed:
            process.stdout = None
        try:
            _, stderr = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            _, stderr = process.communicate()
            check(False, 'the program did not end')
        finally:
            running.clean_faketime_leftovers()
        return process.returncode, stderr

    def results_file(self):
        return read(os.path.join(self.drive, 'results.txt'))

    def printout(self):
        return read(self.printer)


def feed(process, answers):
    """Gives the program its answers and closes its input; a program that has
    already ended (its output refused at the first prompt) takes none."""
    for step in (lambda: process.stdin.write(answers), process.stdin.close):
        try:
            step()
        except BrokenPipeError:
            pass


def closed_stdout(run):
    """Standard output closed: the transcript goes nowhere, and never into the
    printout. The answers after the first listing come a moment later, so that
    the program writes out its output while the printer is still open."""
    run.frozen = False
    process = run.start(stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, preexec_fn=lambda: os.close(1))
    answers = run.session.stdin().split(b'\n')
    first_listing = 12  # the minimum, ten phrases and the menu choice
    process.stdin.write(b'\n'.join(answers[:first_listing]) + b'\n')
    process.stdin.flush()
    time.sleep(0.3)
    feed(process, b'\n'.join(answers[first_listing:]))
    return run.finish(process) + (None,)


def device_full(run):
    with open('/dev/full', 'wb') as full:
        process = run.start(stdin=subprocess.PIPE, stdout=full)
    feed(process, run.session.stdin())
    return run.finish(process) + (None,)


def disk_full_part_way(run):
    """Standard output a file on a one-page tmpfs: the first screens fit, the rest does not."""
    mount = os.path.join(run.work, 'small')
    os.mkdir(mount)
    kept = os.path.join(run.work, 'stdout')
    prefix = ds.in_tmpfs(mount, 'size=4k', setup='exec >"%s/stdout"' % mount, after='cp stdout "%s"' % kept)
    process = run.start(prefix, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    feed(process, run.session.stdin())
    return run.finish(process) + (read(kept),)


def pipe_reader_gone_at_once(run):
    reading, writing = os.pipe()
    os.close(reading)
    process = run.start(stdin=subprocess.PIPE, stdout=writing)
    os.close(writing)
    feed(process, run.session.stdin())
    return run.finish(process) + (b'',)


def pipe_reader_gone_after_first_prompt(run):
    """The reader takes the introduction up to its prompt and goes; then the
    answers come, so the whole session (and its listing) runs before the next write."""
    reading, writing = os.pipe()
    process = run.start(stdin=subprocess.PIPE, stdout=writing)
    os.close(writing)
    received = b''
    while not received.endswith(FIRST_PROMPT):
        chunk = os.read(reading, 65536)
        if not chunk:
            break
        received += chunk
    os.close(reading)
    feed(process, run.session.stdin())
    return run.finish(process) + (received,)


def slow_non_blocking_pipe(run):
    """A non-blocking pipe whose reader takes a little at a time: nothing is lost."""
    reading, writing = os.pipe()
    fcntl.fcntl(writing, fcntl.F_SETFL, fcntl.fcntl(writing, fcntl.F_GETFL) | os.O_NONBLOCK)
    process = run.start(stdin=subprocess.PIPE, stdout=writing)
    os.close(writing)
    feed(process, run.session.stdin())
    received = bytearray()
    while True:
        time.sleep(0.002)
        chunk = os.read(reading, 4096)
        if not chunk:
            break
        received += chunk
    os.close(reading)
    return run.finish(process) + (bytes(received),)


def printer(runs):
    return lambda: DeviceListings('printer', runs)


def results_file(runs):
    return lambda: DeviceListings('file', runs)


# name, the session, how the streams are made, exit status, standard error,
# what standard output holds (None: not looked at), and whether the listings
# reached the printer or results.txt (False: the program ended before them)
STDOUT_CASES = [
    ('closed, printer listing', printer(2), closed_stdout, 0, b'', None, True),
    ('closed, results file', results_file(2), closed_stdout, 0, b'', None, True),
    ('/dev/full, printer', printer(2), device_full, 255, NO_SPACE, None, False),
    ('/dev/full, results file', results_file(2), device_full, 255, NO_SPACE, None, False),
    ('full disk after printer listings', printer(30), disk_full_part_way, 255, NO_SPACE, 'first 4096', True),
    ('full disk after the results file', results_file(30), disk_full_part_way, 255, NO_SPACE, 'first 4096', True),
    ('reader gone at once, printer', printer(2), pipe_reader_gone_at_once, 255, BROKEN_PIPE, b'', False),
    ('reader gone at once, results file', results_file(2), pipe_reader_gone_at_once, 255, BROKEN_PIPE, b'', False),
    ('reader gone after printer listings', printer(2), pipe_reader_gone_after_first_prompt, 255, BROKEN_PIPE,
     'up to the first prompt', True),
    ('reader gone after the results file', results_file(2), pipe_reader_gone_after_first_prompt, 255, BROKEN_PIPE,
     'up to the first prompt', True),
    ('non-blocking pipe with a slow reader', LongScreenListing, slow_non_blocking_pipe, 0, b'', 'all', True),
]


def up_to_first_prompt(out):
    return out[:out.index(FIRST_PROMPT) + len(FIRST_PROMPT)]


def listing_lines_only(data, runs, separators):
    """Whether data is made of phrases on lines of their own, 3 to 13 of them a
    run, and a separator after each run where the output writes one."""
    if data is None or not data.endswith(b'\r\n'):
        return False
    lines = data[:-2].split(b'\r\n')
    separator = b'-' * 51
    phrases = [line for line in lines if line != separator]
    if separators and (lines.count(separator) != runs or lines[-1] != separator):
        return False
    return all(line.decode('latin-1') in PHRASES for line in phrases) and 3 * runs <= len(phrases) <= 13 * runs


def check_stdout_case(name, make_session, make_streams, status, stderr, stdout, reached):
    if make_streams is disk_full_part_way and not ds.can_mount():
        print('skipped (no private mount namespace here):', name)
        return
    with cleanup.temporary_directory() as work:
        run = Run(work, make_session())
        got_status, got_stderr, got_stdout = make_streams(run)
        check(got_status == status, '%s: exit status %s, wanted %d' % (name, got_status, status))
        check(got_stderr == stderr, '%s: standard error %r, wanted %r' % (name, got_stderr, stderr))
        if stdout == 'all':
            check(got_stdout == run.out, '%s: standard output differs (%d bytes of %d)'
                  % (name, len(got_stdout or b''), len(run.out)))
        elif stdout == 'first 4096':
            check(len(run.out) > 4096, '%s: the session is too short to fill the disk' % name)
            check(got_stdout == run.out[:4096], '%s: the full disk holds %d bytes, not the first 4096 written'
                  % (name, len(got_stdout or b'')))
        elif stdout == 'up to the first prompt':
            check(got_stdout == up_to_first_prompt(run.out),
                  '%s: the reader got %r' % (name, (got_stdout or b'')[-60:]))
        elif stdout is not None:
            check(got_stdout == stdout, '%s: standard output %r' % (name, got_stdout))
        for what, wanted, got in (('the printout', run.printed, run.printout()),
                                  ('results.txt', run.results, run.results_file())):
            if not reached or wanted is None:
                check(got is None, '%s: %s holds %r' % (name, what, (got or b'')[:80]))
            elif run.frozen:
                check(got == wanted, '%s: %s differs' % (name, what))
            else:
                check(listing_lines_only(got, run.session.session.runs, what == 'results.txt'),
                      '%s: %s holds more than the listings: %r' % (name, what, (got or b'')[:200]))


def write_only_stdin():
    os.dup2(os.open(os.devnull, os.O_WRONLY), 0)


def check_unreadable_stdin():
    """Standard input closed reads as an empty input: the report, as with
    /dev/null. One that cannot be read (a directory, a descriptor open for
    writing only) ends the same way, and standard error says why."""
    cases = [
        ('closed', subprocess.DEVNULL, lambda: os.close(0), b''),
        ('/dev/null', subprocess.DEVNULL, None, b''),
        ('a directory', 'directory', None, b'quendrilvasteum: cannot read standard input: Is a directory\n'),
        ('open for writing only', subprocess.DEVNULL, write_only_stdin,
         b'quendrilvasteum: cannot read standard input: Bad file descriptor\n'),
    ]
    outputs = []
    for name, stdin, preexec, said in cases:
        what = 'standard input ' + name
        with cleanup.temporary_directory() as work:
            run = Run(work, printer(2)(), frozen=False)
            given = os.open(work, os.O_RDONLY | os.O_DIRECTORY) if stdin == 'directory' else stdin
            process = run.start(stdin=given, stdout=subprocess.PIPE, preexec_fn=preexec)
            if stdin == 'directory':
                os.close(given)
            stdout = process.stdout.read()
            status, stderr = run.finish(process)
            outputs.append(stdout)
            before, message = ds.split_report(stdout)
            check(status == 255, '%s: exit status %d' % (what, status))
            check(stderr == said, '%s: standard error %r' % (what, stderr))
            check(message == 'Input past end of file', '%s: report %r' % (what, stdout[-80:]))
            check(before == up_to_first_prompt(run.out), '%s: the output before the report differs' % what)
    check(all(output == outputs[0] for output in outputs), 'the unreadable standard inputs\' outputs differ')


def check_late_non_blocking_stdin():
    """Standard input a non-blocking pipe whose answers come one at a time with
    pauses: every answer is waited for, and the whole session runs."""
    with cleanup.temporary_directory() as work:
        run = Run(work, printer(2)())
        reading, writing = os.pipe()
        fcntl.fcntl(reading, fcntl.F_SETFL, fcntl.fcntl(reading, fcntl.F_GETFL) | os.O_NONBLOCK)
        process = run.start(stdin=reading, stdout=subprocess.PIPE)
        os.close(reading)
        received = []
        reader = threading.Thread(target=lambda: received.append(process.stdout.read()))
        reader.start()
        try:
            for line in run.session.stdin().splitlines(keepends=True):
                time.sleep(0.05)
                os.write(writing, line)
        except BrokenPipeError:
            check(False, 'late non-blocking input: the program stopped reading before the last answer')
        os.close(writing)
        reader.join()
        status, stderr = run.finish(process)
        check(status == 0, 'late non-blocking input: exit status %d, standard error %r' % (status, stderr))
        check(received == [run.out], 'late non-blocking input: standard output differs')
        check(run.printout() == run.printed, 'late non-blocking input: the printout differs')


def check_answers_refused():
    """--help and --version to a full device and to a reader that has gone:
    status 1 and the one line, as the other command-line tools do."""
    for argument in ('--help', '--version'):
        for kind, line in (('/dev/full', NO_SPACE), ('a reader that has gone', BROKEN_PIPE)):
            what = '%s to %s' % (argument, kind)
            if kind == '/dev/full':
                stdout = open('/dev/full', 'wb')
            else:
                reading, writing = os.pipe()
                os.close(reading)
                stdout = os.fdopen(writing, 'wb')
            with stdout:
                done = subprocess.run([binary, argument], stdout=stdout, stderr=subprocess.PIPE, timeout=30)
            check(done.returncode == 1, '%s: exit status %d' % (what, done.returncode))
            check(done.stderr == line, '%s: standard error %r' % (what, done.stderr))


def program_of(process):
    """The program itself: the child of faketime."""
    with open('/proc/%d/task/%d/children' % (process.pid, process.pid)) as f:
        children = f.read().split()
    return int(children[0]) if children else None


def check_signal_mid_listing():
    """SIGTERM while a long listing goes out through a pipe: what the reader
    gets is exactly the beginning of the session's output (nothing doubled,
    nothing skipped), and the program dies of the signal."""
    with cleanup.temporary_directory() as work:
        run = Run(work, LongScreenListing())
        reading, writing = os.pipe()
        process = run.start(stdin=subprocess.PIPE, stdout=writing)
        os.close(writing)
        feed(process, run.session.stdin())
        received = bytearray()
        signalled = False
        while True:
            chunk = os.read(reading, 4096)
            if not chunk:
                break
            received += chunk
            if not signalled and len(received) > 100000:
                program = program_of(process)
                if program is not None:
                    os.kill(program, signal.SIGTERM)
                signalled = True
            time.sleep(0.001)
        os.close(reading)
        status, stderr = run.finish(process)
        what = 'SIGTERM mid-listing'
        check(signalled, what + ': the listing was shorter than expected')
        check(len(received) < len(run.out), what + ': the whole listing came out (%d bytes)' % len(received))
        check(bytes(received) == run.out[:len(received)], what + ': the output is not the beginning of the session')
        # faketime names the signal its program died of, and ends with 1.
        check(status == 1 and stderr == b'Caught Terminated\n', what + ': status %d, standard error %r'
              % (status, stderr))


def main():
    check_answers_refused()
    check_signal_mid_listing()
    for case in STDOUT_CASES:
        check_stdout_case(*case)
    check_unreadable_stdin()
    check_late_non_blocking_stdin()
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
