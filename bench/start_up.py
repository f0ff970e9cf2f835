#!/usr/bin/env python3
"""Runs the start-up benchmark: the program from start to its end on an
empty standard input (it shows the introduction and ends at the end of the
input), beside cat /dev/null, run in turn. Both are started the same way,
with posix_spawn in a session of their own (no controlling terminal, so the
program uses none) and their output to /dev/null, first in the locale of the
environment the benchmark runs in, then under LANG=C, where neither loads a
locale's files. Prints the median time of each over the rounds and their
ratios with the target.
Usage: bench/start_up.py [build directory, default build]"""

import os
import statistics
import subprocess
import sys
import time

ROUNDS = 1001
TARGET = 1.1

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build')
subprocess.run(['cmake', '--build', build, '--target', 'quendrilvasteum'], check=True, stdout=subprocess.DEVNULL)
program = os.path.join(build, 'quendrilvasteum')
cat = subprocess.run(['sh', '-c', 'command -v cat'], check=True, capture_output=True, text=True).stdout.strip()
own_locale = dict(os.environ, QUENDRILVASTEUM_DRIVE_C='/nonexistent')
c_locale = {k: v for k, v in own_locale.items() if not k.startswith('LC_')}
c_locale['LANG'] = 'C'


def timed(command, environment):
    """The time from the spawn to the end of the command, and its status."""
    with open(os.devnull, 'rb') as nothing, open(os.devnull, 'wb') as nowhere:
        actions = [(os.POSIX_SPAWN_DUP2, nothing.fileno(), 0), (os.POSIX_SPAWN_DUP2, nowhere.fileno(), 1),
                   (os.POSIX_SPAWN_DUP2, nowhere.fileno(), 2)]
        start = time.perf_counter()
        pid = os.posix_spawn(command[0], command, environment, file_actions=actions, setsid=True)
        _, status = os.waitpid(pid, 0)
        return time.perf_counter() - start, os.waitstatus_to_exitcode(status)


def medians_in_turn(environment, *commands):
    """The median time of each, run in turn so that a busy moment of the machine hits them all."""
    times = [[] for _ in commands]
    statuses = [set() for _ in commands]
    for _ in range(ROUNDS):
        for command, spent, seen in zip(commands, times, statuses):
            elapsed, status = timed(command, environment)
            spent.append(elapsed)
            seen.add(status)
    return [statistics.median(spent) for spent in times], statuses


for name, environment in (('LANG=%s' % own_locale.get('LANG', ''), own_locale), ('LANG=C', c_locale)):
    introduction = subprocess.run([program], stdin=subprocess.DEVNULL, capture_output=True, env=environment,
                                  start_new_session=True)
    (started, baseline), (program_statuses, _) = medians_in_turn(environment, [program], [cat, '/dev/null'])
    ends_at_input_end = introduction.returncode == 255 and b'Input past end of file' in introduction.stdout
    ratio = started / baseline
    print('start-up, %s: medians of %d alternated runs: the program on empty input %.3f ms, cat /dev/null %.3f ms'
          % (name, ROUNDS, started * 1e3, baseline * 1e3))
    print('%s: the program ends at the end of its input (status 255): %s' %
          (name, 'yes' if ends_at_input_end and program_statuses == {255} else 'NO'))
    print('%s: ratio %.2f (target <= %.2f): %s' % (name, ratio, TARGET, 'within' if ratio <= TARGET else 'OVER'))
