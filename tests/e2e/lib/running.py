"""Running the built program in tests: a fresh drive C, a frozen clock,
faketime's leftovers removed."""

import glob
import os
import shutil
import subprocess


def clean_faketime_leftovers():
    """Removes the files in /dev/shm that a faketime which has gone left behind
    (faketime_shm_PID, sem.faketime_sem_PID). Those of a faketime still running,
    in this test or another, stay."""
    for path in glob.glob('/dev/shm/faketime_*') + glob.glob('/dev/shm/sem.faketime_*'):
        pid = path.rsplit('_', 1)[-1]
        if not pid.isdigit() or os.path.exists('/proc/' + pid):
            continue
        try:
            os.remove(path)
        except OSError:
            pass


def program_environment(drive_c, printer=None, locale='C'):
    """The program's environment. The locale is the test's choice, not the
    machine's: under the C locale redirected bytes pass unchanged, under a
    UTF-8 one they are text in UTF-8."""
    env = {k: v for k, v in os.environ.items() if not k.startswith('QUENDRILVASTEUM_') and not k.startswith('LC_')}
    env['LANG'] = locale
    env['QUENDRILVASTEUM_DRIVE_C'] = drive_c
    env['QUENDRILVASTEUM_PRINTER'] = printer or os.path.join(drive_c, 'no-printer-dir', 'lpt1')
    env['TZ'] = 'UTC'
    return env


def run_program(binary, stdin_bytes, drive_c, clock=None, printer=None, timeout=120, preexec_fn=None,
                locale='C'):
    """Runs the program with redirected input and output (no terminal)."""
    command = [binary]
    if clock is not None:
        command = ['faketime', '-f', clock] + command
    try:
        return subprocess.run(command, input=stdin_bytes, capture_output=True, timeout=timeout,
                              env=program_environment(drive_c, printer, locale), start_new_session=True,
                              preexec_fn=preexec_fn)
    finally:
        clean_faketime_leftovers()


def copy_any_user_may_run(binary, work):
    """A copy of the program in work, opened to every user. The build folder
    may sit in a folder closed to others (mktemp -d): setpriv still starts a
    program from there, but nothing it starts in turn (prlimit) can."""
    os.chmod(work, 0o755)
    copy = os.path.join(work, os.path.basename(binary))
    shutil.copy2(binary, copy)
    os.chmod(copy, 0o755)
    return copy


def makers_notice(binary):
    """The maker's notice, the third line of the introduction."""
    result = subprocess.run([binary], input=b'', capture_output=True, start_new_session=True,
                            env=program_environment('/nonexistent'))
    return result.stdout.split(b'\r\n')[2].decode('latin-1')


def is_stopped(pid):
    """Whether the process is stopped (by SIGTSTP or SIGSTOP)."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split(") ")[1].startswith("T")


def pid_of_copy(program):
    """The process running a copy of the program of its own (a path no other
    test runs), or None."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry) == program:
                    return int(entry)
            except OSError:
                pass
    return None
