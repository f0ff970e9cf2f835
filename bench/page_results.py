#!/usr/bin/env python3
"""The page's results-file benchmark, in headless Chromium:
- the file output with the count 32767 (minimum 32757 at the frozen
  13:45:30.25: 32,767 lines and the separator, each appended in a storage
  transaction of its own) in the page, from the menu's Enter to the next
  wait for a key, beside a bare script in the same tab that stores the same
  lines, each in a readwrite transaction of its own (the floor of the
  browser's storage), the two taken in turn, each first every other round; the medians and their ratio
  (target: at most 1.5), and the native program's same run for comparison;
- the cost of a line appended to a results file of 1 MB against that of a
  line appended to an empty one (another file given the 1 MB just before),
  in runs of about 1,000 lines taken in turn (target: at most 1.2).
usage: bench/page_results.py BUILD   (the native build; the page is in build-web)"""

import os
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "lib"))  # the page tests' shared helpers

import page_browser as pb  # noqa: E402
import running  # noqa: E402
import typed_session  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(os.environ.get("PAGE_RESULTS_ROUNDS", "5"))
page_directory = os.path.join(ROOT, "build-web", "page")
PHRASES = ["phrase %d %s" % (k, chr(ord("a") + k) * k) for k in range(1, 11)]
TAB = "bench"

# The results file's lines as the page stored them, each stored again in a
# transaction of its own in a database of the benchmark's: the time taken (ms).
BARE_STORE = """
if (!window.benchLines) {
    const bytes = await window.quendrilvasteumPage.driveC.readWhole("RESULTS.TXT");
    window.benchLines = [];
    let start = 0;
    for (let i = 1; i < bytes.length; ++i) {
        if (bytes[i] === 10 && bytes[i - 1] === 13) {
            window.benchLines.push(bytes.slice(start, i + 1));
            start = i + 1;
        }
    }
}
const lines = window.benchLines;
await new Promise((resolve) => {
    const removing = indexedDB.deleteDatabase("bare-bench");
    removing.onsuccess = removing.onerror = resolve;
});
const database = await new Promise((resolve, reject) => {
    const opening = indexedDB.open("bare-bench", 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore("lines");
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error);
});
const began = performance.now();
for (let i = 0; i < lines.length; ++i) {
    await new Promise((resolve, reject) => {
        const transaction = database.transaction("lines", "readwrite");
        transaction.objectStore("lines").put(lines[i], i);
        transaction.oncomplete = resolve;
        transaction.onabort = () => reject(transaction.error);
    });
}
const elapsed = performance.now() - began;
database.close();
return { elapsed, lines: lines.length };
"""

# The results file made anew, of argument.size bytes in lines of 64 (none:
# empty); argument.ballast bytes written to another file in the same step,
# so that the storage has the same work after it either way.
PREPARE = """
const drive = window.quendrilvasteumPage.driveC;
await drive.remove("RESULTS.TXT");
await drive.remove("BALLAST.TXT");
const fill = async (name, size) => {
    const bytes = new Uint8Array(size).fill(120);
    for (let end = 63; end < bytes.length; end += 64) bytes.set([13, 10], end - 1);
    const number = await drive.open(name, true);
    await drive.file(number).write(0, bytes);
    drive.close(number);
};
if (argument.ballast > 0) await fill("BALLAST.TXT", argument.ballast);
if (argument.size === 0) return 0;
await fill("RESULTS.TXT", argument.size);
return (await drive.readWhole("RESULTS.TXT")).length;
"""

STORED_SIZE = """
const bytes = await window.quendrilvasteumPage.driveC.readWhole("RESULTS.TXT");
return bytes ? bytes.length : 0;
"""


class PageRuns:
    """The program in a tab, running the file output again and again."""

    def __init__(self, browser):
        self.browser = browser
        self.terminal = pb.PageTerminal(browser, TAB)
        self.first = True

    def run(self, minimum, file_size, ballast=0):
        """One file output on a results file of file_size bytes (another file
        given ballast bytes just before): the seconds the program ran from the
        menu's Enter, and the lines it appended."""
        browser = self.browser
        check_size = browser.request("run", tab=TAB, script=PREPARE, argument={"size": file_size, "ballast": ballast})
        assert check_size == file_size, "the results file made with %d bytes, not %d" % (check_size, file_size)
        answers = "%d\r%s\r4\r" % (minimum, "\r".join(PHRASES))
        browser.request("paste", tab=TAB, text=answers if self.first else "y\ry\r" + answers)
        self.first = False
        terminal = self.terminal
        terminal.wait(lambda: browser.request("idle", tab=TAB) and terminal.text()[0].startswith("results written"),
                      "the file output's end", 600)
        seconds = browser.request("busy", tab=TAB) / 1000
        size = browser.request("run", tab=TAB, script=STORED_SIZE)
        appended = browser.request("run", tab=TAB, script="""
            const bytes = await window.quendrilvasteumPage.driveC.readWhole("RESULTS.TXT");
            let lines = 0;
            for (let i = argument; i < bytes.length; ++i) if (bytes[i] === 10) ++lines;
            return lines;""", argument=file_size)
        assert size > file_size
        return seconds, appended


def native_seconds(binary):
    """The native program's same run, its input redirected, on a fresh drive C."""
    answers = ("32757\n" + "\n".join(PHRASES) + "\n4\nn\n").encode()
    with tempfile.TemporaryDirectory() as drive:
        began = time.perf_counter()
        done = running.run_program(binary, answers, drive, clock=typed_session.FROZEN_CLOCK)
        elapsed = time.perf_counter() - began
        assert done.returncode == 0, done.stderr
        with open(os.path.join(drive, "results.txt"), "rb") as f:
            lines = f.read().count(b"\r\n")
    return elapsed, lines


def main():
    modules = os.path.join(ROOT, "build-web", "npm", "node_modules")
    binary = os.path.join(build, "quendrilvasteum")
    browser = pb.PageBrowser(page_directory, modules)
    try:
        browser.request("open", tab=TAB)
        runs = PageRuns(browser)
        page, bare, native = [], [], []
        # A first round untimed: the storage's first work in a new profile.
        runs.run(32757, 0)
        browser.request("run", tab=TAB, script=BARE_STORE)
        for round in range(rounds):
            # In turn, each first every other round: the storage's own work
            # after many writes (its compaction) falls on both alike.
            if round % 2 == 1:
                stored = browser.request("run", tab=TAB, script=BARE_STORE)
            seconds, lines = runs.run(32757, 0)
            page.append(seconds)
            if round % 2 == 0:
                stored = browser.request("run", tab=TAB, script=BARE_STORE)
            assert stored["lines"] == lines, "the bare script stored %d lines, the page %d" % (stored["lines"], lines)
            bare.append(stored["elapsed"] / 1000)
            native.append(native_seconds(binary)[0])
        ratio = statistics.median(page) / statistics.median(bare)
        print("rounds: in the page %s s, the bare script %s s" % (
            " ".join("%.2f" % t for t in page), " ".join("%.2f" % t for t in bare)))
        print("results file: %d lines, in the page %.2f s, a bare script storing the same lines in as many"
              " transactions %.2f s, native %.3f s (medians of %d)"
              % (lines, statistics.median(page), statistics.median(bare), statistics.median(native), rounds))
        print("file output in the page against the bare script: ratio %.2f (target <= 1.50): %s"
              % (ratio, "within" if ratio <= 1.5 else "OVER"))
        print("file output in the page against the native program: ratio %.1f (for comparison)"
              % (statistics.median(page) / statistics.median(native)))

        empty, big = [], []
        for _ in range(rounds + 2):
            seconds, lines = runs.run(1000, 0, ballast=1 << 20)
            empty.append(seconds / lines)
            seconds, lines = runs.run(1000, 1 << 20)
            big.append(seconds / lines)
        ratio = statistics.median(big) / statistics.median(empty)
        print("a line at 1 MB of file %.3f ms, in an empty file %.3f ms (medians of %d runs of %d lines)"
              % (statistics.median(big) * 1e3, statistics.median(empty) * 1e3, rounds + 2, lines))
        print("a line at 1 MB against a line in an empty file: ratio %.2f (target <= 1.20): %s"
              % (ratio, "within" if ratio <= 1.2 else "OVER"))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
