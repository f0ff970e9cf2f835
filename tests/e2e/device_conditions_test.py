#!/usr/bin/env python3
"""Printers and results files that do not answer, on the built program: a
printer FIFO without a reader, print commands that never exit, never read or
fail with messages, empty print commands, a link that leads nowhere into /dev
and no printer at all (both with a scratch /dev in a private mount namespace,
the real /dev untouched), and results.txt as a FIFO, a socket or a device.
Each case with its exit status, its line on standard error and the bytes the
printout and the files hold, with the printer timeout made short for the
test. Then Ctrl+C typed in tmux while the program waits for a printer: the
break ending."""

import os
import re
import shlex
import signal
import socket
import stat
import sys
import tempfile
import time

import cleanup
import device_session as ds
import running
import screen_texts as texts
from checks import check, exit_status
from tmux_terminal import Key, Terminal

binary = os.path.abspath(sys.argv[1])

TIMEOUT_MS = 300
SHORT = {'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': str(TIMEOUT_MS)}
# Far less than the program may take: every case here ends within its timeout and start-up.
QUICK_SECONDS = 20
PHRASES = ['phrase %d' % k for k in range(1, 11)]
LONG_PHRASES = ['%d' % k + 'x' * 78 for k in range(10)]  # 3000 lines of these fill any pipe
UNAVAILABLE = ('quendrilvasteum: cannot print to "%s" (%s); '
               'QUENDRILVASTEUM_PRINTER names the printer: a device, a file or |command\n')
LEFT_RUNNING = (rb'quendrilvasteum: the print command "(.*)" is still running after %s; '
                rb'it is left to finish \(process (\d+)\)\n')
STILL_RUNNING = re.compile(LEFT_RUNNING % rb'300 ms')
MOUNTS = ds.can_mount()
notice = running.makers_notice(binary)


# A command left running must not hold the descriptors faketime handed down
# to the program (faketime waits for the last of them to close).
SLEEP = 'exec sleep 600 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-'


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def stop_left_running(stderr, pattern=STILL_RUNNING):
    """Ends the commands the program left running, by the process named; their names."""
    names = []
    for match in pattern.finditer(stderr):
        names.append(match.group(1).decode())
        try:
            os.kill(int(match.group(2)), signal.SIGKILL)
        except ProcessLookupError:
            pass
    return names


class Case:
    """One start of the program: what it is given, and what it must leave."""

    def __init__(self, name, method, minimum=3, phrases=PHRASES, report=None, stderr=b'', printout=None,
                 status=0):
        self.name = name
        self.method = method
        self.minimum = minimum
        self.phrases = phrases
        self.report = report          # the run-time error's message, None for the normal end
        self.stderr = stderr          # bytes, or a compiled pattern it must match whole
        self.printout = printout      # the file the printout should be in, or None
        self.status = status          # the exit status of a session without a report


def run_case(case, env_changes, drive, prefix=(), frozen=True):
    session = ds.DeviceSession(notice, case.method, case.minimum, case.phrases)
    started = time.monotonic()
    done = ds.run(binary, session.stdin(), drive, prefix=prefix, frozen=frozen, env_changes=dict(SHORT, **env_changes))
    took = time.monotonic() - started
    name = case.name
    check(took < QUICK_SECONDS, '%s: took %.1f s' % (name, took))
    if case.report is None:
        output, results, printed = session.expected()
        check(done.returncode == case.status, '%s: exit status %d' % (name, done.returncode))
        check(done.stdout == output, '%s: the output differs: %r' % (name, done.stdout[-120:]))
        if case.printout is not None:
            check(read(case.printout) == printed, '%s: the printout differs' % name)
    else:
        before, message = ds.split_report(done.stdout)
        check(done.returncode == 255, '%s: exit status %d' % (name, done.returncode))
        check(message == case.report, '%s: report %r, wanted %r' % (name, done.stdout[-90:], case.report))
        check(before == session.output_before_first_run(), '%s: the output before the report differs' % name)
    if isinstance(case.stderr, bytes):
        check(done.stderr == case.stderr, '%s: standard error %r, wanted %r' % (name, done.stderr, case.stderr))
    else:
        check(case.stderr.fullmatch(done.stderr) is not None, '%s: standard error %r' % (name, done.stderr))
    return done


def printer_cases(work):
    drive = os.path.join(work, 'no-drive')
    fifo = os.path.join(work, 'fifo')
    os.mkfifo(fifo)
    job = os.path.join(work, 'job')
    cases = [
        (Case('printer FIFO without a reader', 'printer', report='Device timeout',
              stderr=b'quendrilvasteum: the printer "%s" had no reader for 300 ms\n' % fifo.encode()), fifo),
        # Takes every byte but never ends: the session ends normally, the command is named and left running.
        (Case('print command that never exits', 'printer', printout=job,
              stderr=STILL_RUNNING), '|cat > %s; %s' % (shlex.quote(job), SLEEP)),
        # Takes no byte: the listing, more than a pipe holds, waits its timeout.
        (Case('print command that never reads', 'printer', minimum=3000, phrases=LONG_PHRASES,
              report='Device timeout', stderr=STILL_RUNNING), '|' + SLEEP),
        # Says nothing on the screen; what it wrote on standard error comes after the end, then its
        # name. The printout is lost: the session's end is a failure.
        (Case('print command that fails with a message', 'printer', status=255,
              stderr=b'lp: no such printer\nquendrilvasteum: the print command '
                     b'"cat >/dev/null; echo \'lp: no such printer\' >&2; exit 3" failed (exit status 3)\n'),
         "|cat >/dev/null; echo 'lp: no such printer' >&2; exit 3"),
        (Case('empty print command', 'printer', report='Device unavailable',
              stderr=(UNAVAILABLE % ('|', 'the print command is empty')).encode()), '|'),
        (Case('print command of blanks', 'printer', report='Device unavailable',
              stderr=(UNAVAILABLE % ('|  \t', 'the print command is empty')).encode().replace(b'\t', b'?')),
         '|  \t'),
    ]
    for case, printer in cases:
        done = run_case(case, {'QUENDRILVASTEUM_PRINTER': printer}, drive)
        names = stop_left_running(done.stderr)
        if case.stderr is STILL_RUNNING:
            check(names == [printer[1:]], '%s: the command named is %r' % (case.name, names))


def scratch_dev_cases(work):
    """A tmpfs over /dev in a private mount namespace: nothing may be made in it."""
    if not MOUNTS:
        print('skipped (no mount namespace for this user): the printer cases in a scratch /dev')
        return
    link = os.path.join(work, 'plink')
    os.symlink('/dev/lp9', link)
    cases = [
        (Case('printer a link into /dev that leads nowhere', 'printer', report='Device unavailable',
              stderr=(UNAVAILABLE % (link, 'No such file or directory')).encode()), {'QUENDRILVASTEUM_PRINTER': link}),
        (Case('no printer at all', 'printer', report='Device unavailable',
              stderr=(UNAVAILABLE % ('/dev/lp0', 'No such file or directory')).encode()),
         {'QUENDRILVASTEUM_PRINTER': None}),
    ]
    for case, env in cases:
        listing = os.path.join(work, 'dev-listing')
        # faketime starts inside, once the scratch /dev has its /dev/shm.
        script = ('set -e; mount -t tmpfs -o size=64k,mode=755 tmpfs /dev; mknod -m 666 /dev/null c 1 3; '
                  'mkdir -m 1777 /dev/shm; set +e; faketime -f "$CLOCK" "$@"; status=$?; ls -A /dev > {listing}; '
                  'exit $status').format(listing=shlex.quote(listing))
        prefix = ['unshare', '-m', '--propagation', 'private', 'sh', '-c', script, 'sh']
        run_case(case, dict(env, CLOCK=ds.CLOCK), os.path.join(work, 'no-drive'), prefix=prefix, frozen=False)
        made = read(listing).split()
        check(made == [b'null', b'shm'], '%s: the scratch /dev holds %r' % (case.name, made))
        os.remove(listing)
    check(not os.path.isfile('/dev/lp9'), 'a file was made at /dev/lp9')


def results_file_cases(work):
    """results.txt that is no file: refused at once, nothing waited for, nothing written."""
    kinds = []

    def fifo(path):
        os.mkfifo(path)

    def fifo_read(path):
        os.mkfifo(path)
        reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        kinds.append(('reader', reader))

    def unix_socket(path):
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listener.listen(1)
        kinds.append(('socket', listener))

    def device(path):
        try:
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        except PermissionError:
            return False
        return True

    for name, make in [('results.txt a FIFO without a reader', fifo), ('results.txt a FIFO with a reader', fifo_read),
                       ('results.txt a socket', unix_socket), ('results.txt a device', device)]:
        drive = tempfile.mkdtemp(dir=work)
        if make(os.path.join(drive, 'results.txt')) is False:
            print('skipped (no device may be made here):', name)
            continue
        run_case(Case(name, 'file', report='Path/File access error'), {}, drive)
        for what, held in kinds:
            if what == 'reader':
                try:
                    check(os.read(held, 4096) == b'', '%s: bytes reached the FIFO' % name)
                except BlockingIOError:
                    pass
                os.close(held)
            else:
                held.close()
        kinds.clear()
        check(os.listdir(drive) == ['results.txt'], '%s: drive C holds %r' % (name, os.listdir(drive)))


def break_while_waiting(work):
    """Ctrl+C typed in tmux while the program waits for a FIFO's reader: the
    break ending at once, long before the printer's timeout, with the terminal
    put back; keys typed before it do not stop it."""
    fifo = os.path.join(work, 'waited-fifo')
    os.mkfifo(fifo)
    with Terminal(work) as terminal:
        settings = {'QUENDRILVASTEUM_PRINTER': fifo, 'QUENDRILVASTEUM_DRIVE_C': os.path.join(work, 'no-drive'),
                    'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': '30000', 'TZ': 'UTC'}
        before = terminal.tty_settings()
        assignments = ' '.join('%s=%s' % (k, shlex.quote(v)) for k, v in settings.items())
        terminal.type('clear; env %s %s 2>%s; echo "ended $?"' %
                      (assignments, shlex.quote(binary), shlex.quote(os.path.join(work, 'errors'))))
        if not terminal.wait(lambda: any('how few lines' in row for row in terminal.text()), 'the first prompt'):
            return
        terminal.type('3')
        for k in range(10):
            terminal.type('phrase %d' % k)
        terminal.wait(lambda: any(texts.MENU_PROMPT.rstrip() in row for row in terminal.text()), 'the menu')
        terminal.type('3')
        # The program now waits for the FIFO's reader, with a blank screen.
        time.sleep(0.5)
        started = time.monotonic()
        terminal.send('ab', Key('C-c'))
        ended = terminal.wait(lambda: any('*Break*' in row for row in terminal.text()), '*Break*')
        check(time.monotonic() - started < 10, 'the break came only after %.1f s' % (time.monotonic() - started))
        if ended:
            terminal.wait(lambda: any('Hit any key to return to system' in row for row in terminal.text()),
                          'the key wait')
            terminal.send('x')
            terminal.wait(lambda: any(row == 'ended 0' for row in terminal.text()), 'exit status 0')
            check(terminal.tty_settings() == before, 'the terminal settings were not put back')


def run_to_the_wait_for_the_command(terminal, settings, errors):
    """Types the program's command line, its answers and "3) printer", then
    "n": the program ends and waits for its print command. The terminal's
    settings from before the program, or None when it did not get there."""
    before = terminal.tty_settings()
    assignments = ' '.join('%s=%s' % (k, shlex.quote(v)) for k, v in settings.items())
    terminal.type('clear; env %s %s 2>%s; echo "ended $?"' % (assignments, shlex.quote(binary),
                                                              shlex.quote(errors)))
    if not terminal.wait(lambda: any('how few lines' in row for row in terminal.text()), 'the first prompt'):
        return None
    terminal.type('3')
    for k in range(10):
        terminal.type('phrase %d' % k)
    terminal.wait(lambda: any(texts.MENU_PROMPT.rstrip() in row for row in terminal.text()), 'the menu')
    terminal.type('3')
    terminal.wait(lambda: any('try again?' in row for row in terminal.text()), 'the repeat prompt')
    terminal.type('n')
    return before


def terminal_back_before_the_command_is_waited_for(work):
    """In tmux: at the end the terminal is put back first, and only then does
    the program wait (at most its timeout) for a print command that goes on
    running; the command is named on standard error and left running."""
    job = os.path.join(work, 'tmux-job')
    errors = os.path.join(work, 'tmux-errors')
    with Terminal(work) as terminal:
        settings = {'QUENDRILVASTEUM_PRINTER': '|cat > %s; exec sleep 600' % shlex.quote(job),
                    'QUENDRILVASTEUM_DRIVE_C': os.path.join(work, 'no-drive'),
                    'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': '4000', 'TZ': 'UTC'}
        before = run_to_the_wait_for_the_command(terminal, settings, errors)
        if before is None:
            return
        # The program still waits for the command, with the terminal already put back.
        back = terminal.poll(lambda: terminal.tty_settings() == before, 3.0)
        still_waiting = not any(row.startswith('ended') for row in terminal.text())
        check(back and still_waiting, 'the terminal was not put back before the wait for the print command '
              '(back: %s, still waiting: %s)' % (back, still_waiting))
        terminal.wait(lambda: any(row == 'ended 0' for row in terminal.text()), 'exit status 0')
        said = read(errors)
        names = stop_left_running(said, re.compile(LEFT_RUNNING % rb'4 seconds'))
        check(re.fullmatch(LEFT_RUNNING % rb'4 seconds', said) is not None, 'standard error %r' % said)
        check(names == [settings['QUENDRILVASTEUM_PRINTER'][1:]],
              'the command left running is named %r' % names)
        check(read(job).count(b'\r\n') >= 3, 'the command did not get the printout')


def interrupt_ends_the_wait_for_the_command(work):
    """In tmux: Ctrl+C while the program, its terminal put back, waits for a
    print command that takes no interrupt: the wait ends at once, the command
    is named on standard error and left running, and the program dies of
    the interrupt (status 130 to the shell)."""
    errors = os.path.join(work, 'tmux-interrupt-errors')
    with Terminal(work) as terminal:
        command = "trap '' INT; cat >/dev/null; %s" % SLEEP
        settings = {'QUENDRILVASTEUM_PRINTER': '|' + command,
                    'QUENDRILVASTEUM_DRIVE_C': os.path.join(work, 'no-drive'),
                    'QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS': '30000', 'TZ': 'UTC'}
        before = run_to_the_wait_for_the_command(terminal, settings, errors)
        if before is None:
            return
        if not check(terminal.poll(lambda: terminal.tty_settings() == before, 5.0),
                     'the terminal put back before the wait for the print command'):
            return
        started = time.monotonic()
        terminal.tmux('send-keys', 'C-c')
        # The shell drops the rest of its command line after a program the
        # interrupt ended, and prompts again; its $? is the program's status.
        prompted = terminal.wait(lambda: terminal.text()[-1].rstrip() == '$' or
                                 any(row.rstrip() == '$' for row in terminal.text()), 'the shell prompting again')
        took = time.monotonic() - started
        check(prompted and took < 10, 'the wait ended %.1f s after the interrupt' % took)
        terminal.type('echo "ended $?"')
        check(terminal.wait(lambda: any(row == 'ended 130' for row in terminal.text()), 'exit status 130'),
              'exit status 130 after the interrupt: %r' % [r for r in terminal.text() if r.startswith('ended')])
        said = read(errors)
        pattern = re.compile(LEFT_RUNNING.replace(rb'after %s', rb'at the interrupt'))
        names = stop_left_running(said, pattern)
        check(pattern.fullmatch(said) is not None, 'standard error %r' % said)
        check(names == [command], 'the command left running is named %r' % names)


with cleanup.temporary_directory() as work:
    os.chmod(work, 0o755)
    cleanup.register(running.clean_faketime_leftovers)
    printer_cases(work)
    scratch_dev_cases(work)
    results_file_cases(work)
    break_while_waiting(work)
    terminal_back_before_the_command_is_waited_for(work)
    interrupt_ends_the_wait_for_the_command(work)
sys.exit(exit_status())
