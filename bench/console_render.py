#!/usr/bin/env python3
"""The console's rendering against plain output, as ratios (not a timed test).

(a) Bytes: 10,000 lines of 40 characters in two colours, through the console
    and the terminal renderer, against the same text and colour changes
    written plainly (a colour code at each change, CR LF at each line end).
(b) Time: 32,768 such lines through the console into a pseudo-terminal that a
    reader drains, against cat writing the renderer's bytes into the same
    kind of pseudo-terminal. The best of many runs of each, taken in turn
    inside one benchmark process, each after the same untimed rendering into
    a byte counter (the machine's other work only ever adds time, and a
    processor that has been waiting computes far slower at first on this kind
    of machine). For comparison, the best of runs a process each.

usage: bench/console_render.py [build directory, default build-bench | path/to/console_render_bench]
"""

import os
import subprocess
import sys
import tempfile

RUNS = 21
ROUNDS = 61


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout.split()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    given = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench")
    if os.path.isdir(given) or len(sys.argv) <= 1:
        subprocess.run(["cmake", "-S", root, "-B", given, "-DQUENDRILVASTEUM_BENCH=ON"], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", given, "--target", "console_render_bench"], check=True,
                       stdout=subprocess.DEVNULL)
        bench = os.path.join(given, "console_render_bench")
    else:
        bench = given

    rendered, plain, without_erase = (int(n) for n in run(bench, "bytes", "10000"))
    print("(a) bytes for 10,000 lines: renderer %d, plain %d: ratio %.3f (target <= 1.2)"
          % (rendered, plain, rendered / plain))
    print("    on a terminal without back colour erase: %d, ratio %.3f" % (without_erase, without_erase / plain))

    with tempfile.TemporaryDirectory() as directory:
        stream = os.path.join(directory, "rendered")
        run(bench, "emit", "32768", stream)
        console, cat, alone = [], [], []
        for _ in range(RUNS):
            console.append(float(run(bench, "pty-console", "32768")[0]))
            cat.append(float(run(bench, "pty-command", "cat", stream)[0]))
            alone.append(float(run(bench, "render", "32768")[0]))
        size = os.path.getsize(stream)
        console_time, cat_time = (float(n) for n in run(bench, "pty-alternated", str(ROUNDS), "32768", stream))
    print("(b) 32,768 lines (%d bytes) into a pseudo-terminal (best of %d in turn): console %.1f ms, cat %.1f ms:"
          " ratio %.2f (target <= 1.5)" % (size, ROUNDS, console_time * 1000, cat_time * 1000, console_time / cat_time))
    print("    for comparison, a process a run (best of %d): console %.1f ms, cat %.1f ms, ratio %.2f"
          % (RUNS, min(console) * 1000, min(cat) * 1000, min(console) / min(cat)))
    print("    console and renderer alone, into a byte counter: %.1f ms (best of %d)" % (min(alone) * 1000, RUNS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
