#!/usr/bin/env python3
"""Every printer and results-file failure that Linux can produce, on the built
program with redirected input and output: the exact bytes up to and
including the run-time error report, exit code 255, and the results file
unchanged or holding exactly what was already written. Permission cases run
as an unprivileged user; the read-only and full disks are small tmpfs mounts
in a private mount namespace; the printer's I/O error is a pseudo-terminal
that hangs up while the program is blocked writing to it."""

import fcntl
import os
import pty
import subprocess
import sys
import time

import cleanup
import device_session as ds
import running
import screen_texts as texts
from checks import check, exit_status

binary = os.path.abspath(sys.argv[1])


PHRASES = ['phrase %d' % k for k in range(1, 11)]
KEPT = b'kept from before\r\n'
MOUNTS = ds.can_mount()


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def expect_report(name, done, session, message, stderr=b''):
    before, got = ds.split_report(done.stdout)
    check(done.returncode == 255, '%s: exit code %d' % (name, done.returncode))
    check(got == message, '%s: report %r, wanted %r' % (name, done.stdout[-90:], message))
    check(before == session.output_before_first_run(), '%s: output before the report differs' % name)
    check(done.stderr == stderr, '%s: standard error %r' % (name, done.stderr))


# Results file cases: (name, message, prepare(work, drive) -> run arguments, check(work, drive))
def missing_drive(work, drive):
    return {'drive': os.path.join(work, 'missing')}


def drive_is_a_file(work, drive):
    open(os.path.join(work, 'plain'), 'w').close()
    return {'drive': os.path.join(work, 'plain')}


def results_is_a_directory(work, drive):
    os.mkdir(os.path.join(drive, 'results.txt'))
    return {}


def as_nobody_with_results(mode):
    def prepare(work, drive):
        os.chmod(work, 0o755)
        os.chmod(drive, 0o777)
        with open(os.path.join(drive, 'results.txt'), 'wb') as f:
            f.write(KEPT)
        os.chmod(os.path.join(drive, 'results.txt'), mode)
        return {'prefix': ds.NOBODY}
    return prepare


def drive_not_writable(work, drive):
    os.chmod(work, 0o755)
    os.chmod(drive, 0o755)
    return {'prefix': ds.NOBODY}


def symbolic_link(work, drive):
    with open(os.path.join(work, 'elsewhere'), 'wb') as f:
        f.write(KEPT)
    os.symlink(os.path.join(work, 'elsewhere'), os.path.join(drive, 'results.txt'))
    return {}


def read_only_disk(existing):
    def prepare(work, drive):
        setup = ("printf 'kept from before\\r\\n' > results.txt; " if existing else ':; ')
        setup += 'mount -o remount,ro "$PWD"'
        copy = 'cp results.txt %s 2>/dev/null || true' % os.path.join(work, 'copied')
        return {'prefix': ds.in_tmpfs(drive, 'size=64k', setup, copy)}
    return prepare


def full_disk(work, drive):
    # One page of 4096 bytes: the file holds 4000, the run's lines go past the end.
    setup = "head -c 4000 /dev/zero | tr '\\0' x > results.txt"
    copy = 'cp results.txt %s' % os.path.join(work, 'copied')
    return {'prefix': ds.in_tmpfs(drive, 'size=4k', setup, copy), 'minimum': 30}


def no_room_for_an_entry(work, drive):
    return {'prefix': ds.in_tmpfs(drive, 'nr_inodes=1')}


def unchanged(name):
    def check_file(work, drive, session):
        check(read(os.path.join(drive, name)) == KEPT, 'the results file changed')
    return check_file


def no_file(work, drive, session):
    check(not os.path.lexists(os.path.join(drive, 'results.txt')), 'a results file was made')


def copied_unchanged(work, drive, session):
    check(read(os.path.join(work, 'copied')) == KEPT, 'the results file on the read-only disk changed')


def copied_nothing(work, drive, session):
    check(not os.path.exists(os.path.join(work, 'copied')), 'a results file was made on the read-only disk')


def holds_what_the_disk_took(work, drive, session):
    lines = b''.join(p.encode('latin-1') + b'\r\n' for p in session.lines_of_first_run())
    wanted = (b'x' * 4000 + lines)[:4096]
    check(len(lines) > 96, 'the run is too short to fill the disk')
    check(read(os.path.join(work, 'copied')) == wanted, 'the full disk does not hold exactly what it took')


def missing_drive_not_made(work, drive, session):
    check(not os.path.exists(os.path.join(work, 'missing')), 'the missing drive C was made')


FILE_CASES = [
    ('drive C missing', 'Device unavailable', missing_drive, missing_drive_not_made, False),
    ('drive C is a file', 'Device unavailable', drive_is_a_file, None, False),
    ('results.txt is a directory', 'Path/File access error', results_is_a_directory, None, False),
    ('read-only results file', 'Path/File access error', as_nobody_with_results(0o444), unchanged('results.txt'),
     False),
    ('write-only results file', 'Path/File access error', as_nobody_with_results(0o222), unchanged('results.txt'),
     False),
    ('drive C not writable', 'Path/File access error', drive_not_writable, no_file, False),
    ('results.txt a symbolic link', 'Path/File access error', symbolic_link, unchanged('../elsewhere'), False),
    ('read-only disk, file there', 'Permission denied', read_only_disk(True), copied_unchanged, True),
    ('read-only disk, no file', 'Permission denied', read_only_disk(False), copied_nothing, True),
    ('full disk', 'Disk full', full_disk, holds_what_the_disk_took, True),
    ('no room for a directory entry', 'Too many files', no_room_for_an_entry, None, True),
]


def file_cases(notice):
    for name, message, prepare, check_file, needs_mount in FILE_CASES:
        if needs_mount and not MOUNTS:
            print('skipped (no mount namespace for this user):', name)
            continue
        with cleanup.temporary_directory() as work:
            drive = os.path.join(work, 'drive_c')
            os.mkdir(drive)
            how = prepare(work, drive)
            session = ds.DeviceSession(notice, 'file', how.get('minimum', 3), PHRASES)
            done = ds.run(binary, session.stdin(), how.get('drive', drive), prefix=how.get('prefix', ()),
                          frozen=how.get('frozen', True))
            expect_report(name, done, session, message)
            if check_file:
                check_file(work, drive, session)


def no_descriptor_left(notice):
    """No descriptor left: the program's limit is lowered to what it holds once it has started."""
    import resource
    with cleanup.temporary_directory() as drive:
        session = ds.DeviceSession(notice, 'file', 3, PHRASES)
        process = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=running.program_environment(drive), start_new_session=True)
        stdout = b''
        while not stdout.endswith(texts.MINIMUM_PROMPT.encode()):
            chunk = process.stdout.read1(1 << 16)
            if not chunk:
                break
            stdout += chunk
        resource.prlimit(process.pid, resource.RLIMIT_NOFILE, (3, 3))
        rest, stderr = process.communicate(session.stdin(), timeout=60)
        done = subprocess.CompletedProcess([], process.returncode, stdout + rest, stderr)
        # The clock runs here: what comes before the report is the dialogue alone.
        before, message = ds.split_report(done.stdout)
        check(done.returncode == 255 and message == 'Too many files',
              'no descriptor left: %d %r' % (done.returncode, done.stdout[-80:]))
        check(before == session.output_before_first_run(), 'no descriptor left: output before the report differs')
        check(not os.path.exists(os.path.join(drive, 'results.txt')), 'no descriptor left: a file was made')


def lock_held_elsewhere(notice):
    """A lock still held by another process after 10 seconds is the sharing violation."""
    with cleanup.temporary_directory() as drive:
        path = os.path.join(drive, 'results.txt')
        with open(path, 'wb') as f:
            f.write(KEPT)
        with open(path, 'r+b') as held:
            fcntl.lockf(held, fcntl.LOCK_EX)
            session = ds.DeviceSession(notice, 'file', 3, PHRASES)
            started = time.monotonic()
            done = ds.run(binary, session.stdin(), drive)
            waited = time.monotonic() - started
        expect_report('lock held elsewhere', done, session, 'Permission denied')
        check(9 <= waited < 60, 'lock held elsewhere: waited %.1f s' % waited)
        check(read(path) == KEPT, 'lock held elsewhere: the file changed')


# Printer cases: (name, message, printer or None for the default, minimum, standard error)
def printer_cases(notice, work):
    os.mkdir(os.path.join(work, 'not-for-nobody'), 0o700)

    def unavailable(printer, reason):
        return ('quendrilvasteum: cannot print to "%s" (%s); QUENDRILVASTEUM_PRINTER names the printer: '
                'a device, a file or |command\n' % (printer, reason)).encode()

    gone = os.path.join(work, 'gone', 'lpt1')
    not_for_nobody = os.path.join(work, 'not-for-nobody', 'lpt1')
    cases = [
        ('printer in a missing directory', 'Device unavailable', gone, 3,
         unavailable(gone, 'No such file or directory'), ()),
        ('printer is a directory', 'Device unavailable', work, 3, unavailable(work, 'Is a directory'), ()),
        ('printer nobody may write', 'Device unavailable', not_for_nobody, 3,
         unavailable(not_for_nobody, 'Permission denied'), ds.NOBODY),
        ('printer out of paper', 'Out of paper', '/dev/full', 3, b'', ()),
        ('printer that refuses writes', 'Device unavailable', '/proc/self/status', 3,
         unavailable('/proc/self/status', 'Invalid argument'), ()),
        # More than a pipe holds, so the program meets the command's end.
        ('print command that exits at once', 'Device fault', '|exit 0', 3000, b'', ()),
        ('print command that fails at once', 'Device fault', '|exit 5', 3000,
         b'quendrilvasteum: the print command "exit 5" failed (exit status 5)\n', ()),
        # A user of its own, whose one process may start no other.
        ('print command that cannot start', 'Device unavailable', '|cat >/dev/null', 3,
         unavailable('|cat >/dev/null', '/bin/sh cannot be started: Resource temporarily unavailable'),
         ['setpriv', '--reuid=%d' % (60000 + os.getpid() % 5000), '--regid=65534', '--clear-groups',
          'prlimit', '--nproc=1:1']),
    ]
    if not os.path.exists('/dev/lp0'):
        cases.append(('no parallel port', 'Device unavailable', None, 3,
                      unavailable('/dev/lp0', 'No such file or directory'), ()))
    long_phrases = ['%d' % k + 'x' * 78 for k in range(10)]
    for_others = running.copy_any_user_may_run(binary, work)
    for name, message, printer, minimum, stderr, prefix in cases:
        session = ds.DeviceSession(notice, 'printer', minimum, long_phrases)
        env = {'QUENDRILVASTEUM_PRINTER': printer}
        done = ds.run(for_others if prefix else binary, session.stdin(), os.path.join(work, 'no-drive'),
                      prefix=prefix, env_changes=env)
        expect_report(name, done, session, message, stderr)
    check(not os.path.exists(os.path.join(work, 'gone')), 'the printer\'s missing directory was made')
    check(not os.path.exists(os.path.join(work, 'not-for-nobody', 'lpt1')), 'a printer file was made for nobody')


def printer_hangs_up(notice):
    """A terminal line as the printer, hung up while the program waits to write: an I/O error."""
    master, slave = pty.openpty()
    name = os.ttyname(slave)
    os.close(slave)
    session = ds.DeviceSession(notice, 'printer', 3000, ['%d' % k + 'y' * 78 for k in range(10)])
    env = running.program_environment('/nonexistent', name)
    process = subprocess.Popen(['faketime', '-f', ds.CLOCK, binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env, start_new_session=True)
    process.stdin.write(session.stdin())
    process.stdin.close()
    # The line holds far less than the listing: the program soon waits to
    # write. One read shows bytes arrived; then the line hangs up.
    time.sleep(0.5)
    got = os.read(master, 1024)
    time.sleep(0.5)
    os.close(master)
    stdout = process.stdout.read()
    stderr = process.stderr.read()
    code = process.wait(timeout=60)
    running.clean_faketime_leftovers()
    expect_report('printer hangs up', subprocess.CompletedProcess([], code, stdout, stderr), session,
                  'Device I/O error')
    check(len(got) > 0, 'printer hangs up: nothing reached the line before the hang-up')


notice = running.makers_notice(binary)
file_cases(notice)
no_descriptor_left(notice)
lock_held_elsewhere(notice)
with cleanup.temporary_directory() as work:
    os.chmod(work, 0o755)
    printer_cases(notice, work)
printer_hangs_up(notice)
sys.exit(exit_status())
