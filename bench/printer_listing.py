#!/usr/bin/env python3
"""Runs the printer-listing benchmark: the listing of 32,767 lines of 80
characters into a file, as a process, beside cat writing the same bytes into
a file, run in turn. Prints the median time of each over the rounds and their
ratio with its target. cat is timed as a shell starts it with its output
redirected (sh -c 'exec cat ...'), the baseline of the target, and also
started directly on an output opened for it, without the shell's own start.
Usage: bench/printer_listing.py [build directory, default build-bench]"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = 41
TARGET = 1.2

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build-bench')
subprocess.run(['cmake', '-S', root, '-B', build, '-DQUENDRILVASTEUM_BENCH=ON'], check=True,
               stdout=subprocess.DEVNULL)
subprocess.run(['cmake', '--build', build, '--target', 'printer_listing_bench'], check=True,
               stdout=subprocess.DEVNULL)
program = os.path.join(build, 'printer_listing_bench')


def timed(command, output, into_output=False):
    """The time of the command, which writes output (itself, or on its standard output, opened in the time)."""
    if os.path.exists(output):
        os.remove(output)
    with open(os.devnull, 'rb') as nothing:
        start = time.perf_counter()
        if into_output:
            with open(output, 'wb') as out:
                subprocess.run(command, check=True, stdin=nothing, stdout=out)
        else:
            subprocess.run(command, check=True, stdin=nothing)
        return time.perf_counter() - start


def medians_in_turn(*runs):
    """The median time of each, run in turn so that a busy moment of the machine hits them all."""
    times = [[] for _ in runs]
    for _ in range(ROUNDS):
        for run, spent in zip(runs, times):
            spent.append(timed(*run))
    return [statistics.median(spent) for spent in times]


with tempfile.TemporaryDirectory() as work:
    expected = os.path.join(work, 'expected')
    subprocess.run([program, '--expected', expected], check=True)
    listing_file = os.path.join(work, 'lpt1')
    cat_file = os.path.join(work, 'cat')
    listing, cat, direct_cat = medians_in_turn(
        ([program, listing_file], listing_file),
        (['sh', '-c', 'exec cat "$0" > "$1"', expected, cat_file], cat_file),
        (['cat', expected], cat_file, True))
    with open(expected, 'rb') as a, open(listing_file, 'rb') as b:
        same = a.read() == b.read()
    size = os.path.getsize(expected)
ratio = listing / cat
print('printer listing: %d bytes, medians of %d alternated runs: the listing %.2f ms, cat %.2f ms'
      % (size, ROUNDS, listing * 1e3, cat * 1e3))
print('streams match: %s' % ('yes' if same else 'NO'))
print('ratio %.2f (target <= %.2f): %s' % (ratio, TARGET, 'within' if ratio <= TARGET else 'OVER'))
print('for comparison, cat started directly, without the shell: %.2f ms, ratio %.2f'
      % (direct_cat * 1e3, listing / direct_cat))
