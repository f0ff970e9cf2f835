#!/usr/bin/env python3
"""Long use in one process: 10,000 passes through the menu cycle and 1,000
through the introduction cycle, with the screen and file outputs, fed through
a pipe. The peak memory and the open descriptors after 1,000 passes and after
all of them must be the same."""

import os
import subprocess
import sys
import threading

import cleanup
from checks import check, exit_status
import screen_texts as texts
from running import program_environment

MENU_PASSES = 10_000
INTRODUCTION_PASSES = 1_000
EARLY = 1_000
PROMPT = texts.MENU_PROMPT.encode()
PHRASES = ['one', '', 'three', 'four', '"five, six"', 'seven', '', 'nine', 'ten', 'eleven']
# Peak memory may differ by a page or two of bookkeeping, never by a growth.
PEAK_TOLERANCE_KB = 64


def answers_for_pass(number):
    """The answers of one pass, from the menu answer to the repeat prompts."""
    method = ('1', '2', '4')[number % 3]
    if number % (MENU_PASSES // INTRODUCTION_PASSES) == 0:
        return [method, 'y', 'y', '0'] + PHRASES
    return [method, 'y', 'n']


class PromptCounter(threading.Thread):
    """Reads the program's output and counts the menu prompts shown."""

    def __init__(self, stream):
        super().__init__(daemon=True)
        self.stream = stream
        self.count = 0
        self.condition = threading.Condition()
        self.tail = b''

    def run(self):
        while True:
            data = self.stream.read1(1 << 16)
            if not data:
                break
            joined = self.tail + data
            with self.condition:
                self.count += joined.count(PROMPT) - self.tail.count(PROMPT)
                self.tail = joined[-len(PROMPT):]
                self.condition.notify_all()
        with self.condition:
            self.count = -1 if self.count == 0 else self.count
            self.condition.notify_all()

    def wait_for(self, count):
        with self.condition:
            self.condition.wait_for(lambda: self.count >= count or self.count < 0, timeout=300)
            return self.count


def sample(pid):
    with open(f'/proc/{pid}/status') as f:
        status = dict(line.split(':', 1) for line in f if ':' in line)
    return int(status['VmHWM'].split()[0]), sorted(os.listdir(f'/proc/{pid}/fd'))


def main():
    binary = sys.argv[1]
    with cleanup.temporary_directory() as drive_c:
        program = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, env=program_environment(drive_c),
                                   start_new_session=True)
        counter = PromptCounter(program.stdout)
        counter.start()

        def feed(passes):
            lines = []
            for number in passes:
                lines += answers_for_pass(number)
            program.stdin.write(('\n'.join(lines) + '\n').encode())
            program.stdin.flush()

        program.stdin.write(('\n'.join(['0'] + PHRASES) + '\n').encode())
        feed(range(1, EARLY + 1))
        # The program now waits at the menu of pass EARLY + 1.
        if counter.wait_for(EARLY + 1) < EARLY + 1:
            print('the program stopped early')
            return 1
        early_peak, early_fds = sample(program.pid)
        feed(range(EARLY + 1, MENU_PASSES + 1))
        if counter.wait_for(MENU_PASSES + 1) < MENU_PASSES + 1:
            print('the program stopped early')
            return 1
        late_peak, late_fds = sample(program.pid)
        program.stdin.write(b'1\nn\n')
        program.stdin.close()
        code = program.wait(timeout=120)
        counter.join(timeout=30)
        with open(os.path.join(drive_c, 'results.txt'), 'rb') as f:
            separators = f.read().count(b'-' * 51 + b'\r\n')

    print(f'peak memory after {EARLY} passes: {early_peak} kB, after {MENU_PASSES}: {late_peak} kB '
          f'(bound: +{PEAK_TOLERANCE_KB} kB)')
    print(f'descriptors after {EARLY} passes: {early_fds}, after {MENU_PASSES}: {late_fds}')
    print(f'results-file runs: {separators}, exit code {code}')
    check(late_peak <= early_peak + PEAK_TOLERANCE_KB, 'peak memory grew')
    check(late_fds == early_fds, 'descriptors leaked')
    expected_file_runs = sum(1 for n in range(1, MENU_PASSES + 1) if n % 3 == 2)
    check(separators == expected_file_runs, f'expected {expected_file_runs} results-file runs')
    check(code == 0, f'exit code {code}')
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
