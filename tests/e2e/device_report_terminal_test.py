#!/usr/bin/env python3
"""Printer and results-file failures on a real terminal (tmux, 80 x 25): the
report stands in row 2 of the cleared screen, row 1 and row 3 blank, row 4
"Hit any key to return to system"; the program ends after one key with exit
code 255."""

import os
import re
import shlex
import subprocess
import sys

import cleanup
import device_session as ds
import running
import screen_texts as texts
from checks import check, exit_status, poll

binary = os.path.abspath(sys.argv[1])
REPORT_ROW = re.compile(r'(.+) in module KAVUL    at address [0-9A-F]{4}:[0-9A-F]{4}')


class Terminal:
    """A private tmux server with one 80 x 25 window running sh."""

    def __init__(self, work):
        self.socket = os.path.join(work, 'tmux')
        self.env = {k: v for k, v in os.environ.items() if k not in ('TMUX', 'TMUX_PANE')}
        self.env['LANG'] = 'C.UTF-8'
        self.tmux('new-session', '-d', '-x', '80', '-y', '25', '-c', work, "env PS1='$ ' sh -i")
        self.wait(lambda: self.rows()[0].startswith('$'), 'the prompt')

    def tmux(self, *args):
        return subprocess.run(['tmux', '-S', self.socket, '-f', '/dev/null', *args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def type(self, line):
        self.tmux('send-keys', '-l', line)
        self.tmux('send-keys', 'Enter')

    def rows(self):
        return [row.rstrip() for row in self.tmux('capture-pane', '-p').split('\n')[:25]]

    def wait(self, condition, what, timeout=20.0):
        if poll(condition, timeout, interval=0.05):
            return True
        check(False, 'timed out waiting for ' + what)
        print('\n'.join(self.rows()))
        return False

    def close(self):
        subprocess.run(['tmux', '-S', self.socket, '-f', '/dev/null', 'kill-server'], env=self.env,
                       capture_output=True)


def scenario(name, method, settings, message):
    with cleanup.temporary_directory() as work:
        terminal = Terminal(work)
        try:
            assignments = ' '.join('%s=%s' % (k, shlex.quote(v)) for k, v in settings.items())
            terminal.type('clear; env %s faketime -f %s %s; echo "ended $?"' %
                          (assignments, shlex.quote(ds.CLOCK), shlex.quote(binary)))
            if not terminal.wait(lambda: any('how few lines' in row for row in terminal.rows()),
                                 name + ': first prompt'):
                return
            terminal.type('3')
            for k in range(10):
                terminal.type('phrase %d' % k)
            terminal.wait(lambda: any(texts.MENU_PROMPT.rstrip() in row for row in terminal.rows()), name + ': menu')
            terminal.type(ds.METHOD[method])
            if not terminal.wait(lambda: terminal.rows()[3] == 'Hit any key to return to system', name + ': key wait'):
                return
            rows = terminal.rows()
            check(rows[0] == '' and rows[2] == '', '%s: rows 1 and 3 are not blank: %r' % (name, rows[:4]))
            match = REPORT_ROW.fullmatch(rows[1])
            check(match is not None and match.group(1) == message, '%s: row 2 is %r' % (name, rows[1]))
            check(all(row == '' for row in rows[4:]), '%s: more below the report' % name)
            terminal.tmux('send-keys', 'x')
            terminal.wait(lambda: any(row == 'ended 255' for row in terminal.rows()), name + ': exit code 255')
        finally:
            terminal.close()
            running.clean_faketime_leftovers()


with cleanup.temporary_directory() as place:
    drive = os.path.join(place, 'drive_c')
    os.mkdir(drive)
    os.mkdir(os.path.join(drive, 'results.txt'))
    scenario('printer out of paper', 'printer',
             {'QUENDRILVASTEUM_PRINTER': '/dev/full', 'QUENDRILVASTEUM_DRIVE_C': drive, 'TZ': 'UTC'}, 'Out of paper')
    scenario('printer missing', 'printer',
             {'QUENDRILVASTEUM_PRINTER': os.path.join(place, 'gone', 'lpt1'), 'QUENDRILVASTEUM_DRIVE_C': drive,
              'TZ': 'UTC'}, 'Device unavailable')
    scenario('results.txt a directory', 'file',
             {'QUENDRILVASTEUM_PRINTER': '/dev/full', 'QUENDRILVASTEUM_DRIVE_C': drive, 'TZ': 'UTC'},
             'Path/File access error')
    scenario('drive C missing', 'file',
             {'QUENDRILVASTEUM_PRINTER': '/dev/full', 'QUENDRILVASTEUM_DRIVE_C': os.path.join(place, 'none'),
              'TZ': 'UTC'}, 'Device unavailable')
sys.exit(exit_status())
