"""Sessions that send an arrangement to the printer or to the results file,
run on the built program with redirected input and output and a frozen clock,
and the bytes they should leave behind: the redirected output, the file and
the printer stream, and the run-time error report of a failure."""

import re
import shlex
import subprocess

import arrangement_model as model
import dialogue_model
import running
from redirected_output import RedirectedOutput

CLOCK = '2024-03-05 13:45:30'  # frozen by faketime; TZ is UTC
SEED = model.clock_seconds(13, 45, 30, 0)
SEPARATOR = b'-' * 51 + b'\r\n'
REPORT = re.compile(rb'\r\n([A-Za-z/ -]+) in module KAVUL    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n')
NOBODY = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups']

METHOD = {'printer': '3', 'file': '4'}


def first_run_overflows(minimum):
    """Whether the first run at the frozen clock draws a count past 32767."""
    random = model.RandomSource()
    random.reseed(SEED)
    try:
        model.count(random, minimum)
        return False
    except model.Overflow:
        return True


def printer_bytes(phrase):
    """A phrase as the printer gets it: broken after every 80 printable bytes, then CR LF."""
    out = bytearray()
    column = 0
    for b in phrase.encode('latin-1'):
        out.append(b)
        if b >= 0x20:
            column += 1
            if column == 80:
                out += b'\r\n'
                column = 0
    return bytes(out + b'\r\n')


class DeviceSession:
    """One start of the program: a minimum, ten phrases, and a number of runs
    of one output (again with the same variables and the same menu choice),
    then n."""

    def __init__(self, notice, method, minimum, phrases, runs=1):
        self.method = method
        self.minimum = minimum
        self.phrases = phrases
        self.runs = runs
        self.notice = notice

    def stdin(self):
        lines = [str(self.minimum)] + self.phrases + [METHOD[self.method]]
        for _ in range(self.runs - 1):
            lines += ['y', 'n', METHOD[self.method]]
        lines.append('n')
        return ('\n'.join(lines) + '\n').encode('latin-1')

    def _start(self):
        out = RedirectedOutput()
        session = dialogue_model.Session(out, self.notice, SEED)
        session.introduction(str(self.minimum), self.minimum)
        session.phrase_entry([(p, p) for p in self.phrases])
        session.menu(METHOD[self.method])
        return out, session

    def expected(self):
        """(redirected output, results-file bytes, printer bytes) of a session without failures."""
        out, session = self._start()
        printed = bytearray()
        for run in range(self.runs):
            if self.method == 'file':
                session.results_file()
            else:
                for phrase in model.plain_lines(session.random, SEED, self.minimum, self.phrases):
                    printed += printer_bytes(phrase)
            if run < self.runs - 1:
                session.repeat('y', 'n')
                session.menu(METHOD[self.method])
        session.repeat('n')
        return bytes(out.bytes), bytes(session.results), bytes(printed)

    def output_before_first_run(self):
        out, _ = self._start()
        return bytes(out.bytes)

    def lines_of_first_run(self):
        return model.plain_lines(model.RandomSource(), SEED, self.minimum, self.phrases)


def run(binary, stdin, drive_c, printer=None, prefix=(), frozen=True, env_changes=None, timeout=120):
    """Runs the program; prefix goes before it (another user, a mount namespace)."""
    env = running.program_environment(drive_c, printer)
    for name, value in (env_changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    command = list(prefix) + [binary]
    if frozen:
        command = ['faketime', '-f', CLOCK] + command
    try:
        return subprocess.run(command, input=stdin, capture_output=True, timeout=timeout, env=env,
                              start_new_session=True)
    finally:
        running.clean_faketime_leftovers()


def split_report(output):
    """(what came before the report, the report's message) of an output that ends in one."""
    match = REPORT.search(output)
    if match is None or match.end() != len(output):
        return output, None
    return output[:match.start()], match.group(1).decode('latin-1')


def can_mount():
    """Whether this user may make a private mount namespace with a tmpfs in it (root)."""
    probe = subprocess.run(['unshare', '-m', '--propagation', 'private', 'sh', '-c',
                            'mount -t tmpfs -o size=4k tmpfs /mnt'], capture_output=True)
    return probe.returncode == 0


def in_tmpfs(directory, options, setup=':', after=':'):
    """A prefix that runs the program in a private mount namespace with a fresh
    tmpfs on the directory: setup runs in it before the program, after once
    the program has ended (to copy out what the tmpfs holds)."""
    script = ('set -e; mount -t tmpfs -o {options} tmpfs {directory}; cd {directory}; {setup}; set +e; '
              '"$@"; status=$?; {after}; exit $status').format(
        options=shlex.quote(options), directory=shlex.quote(directory), setup=setup, after=after)
    return ['unshare', '-m', '--propagation', 'private', 'sh', '-c', script, 'sh']
