#!/usr/bin/env python3
"""The page's benchmark, in headless Chromium:
- the one-phrase-per-line listing with the count 32767 (minimum 32757 at the
  frozen 13:45:30.25) in the page, from the key that starts it to the next
  wait for a key, beside the native build's same listing into its in-memory
  display (bench/page_listing_bench), the two taken in turn; the medians and
  their ratio (target: at most 3); and, for comparison, until the rows that
  scrolled off are drawn in the history too, at the next frame;
- the size of the page's WebAssembly and script before compression (target:
  at most 1 MB);
- memory over 1,000 passes in the page (a short listing each, then try again
  with the same variables): the WebAssembly memory, the page's script heap
  after a collection and its element count, after the first 100 passes and
  after all 1,000 (target: flat). The program's own heap is proven flat over
  thousands of passes by the unit tests, which run on this build too.
usage: bench/page_listing.py BUILD   (the native build; the page is in build-web)"""

import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "lib"))  # the page tests' shared helpers

import page_browser as pb  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(os.environ.get("PAGE_LISTING_ROUNDS", "7"))
page_directory = os.path.join(ROOT, "build-web", "page")
PHRASES = [chr(ord("a") + k) * (2 * k) for k in range(1, 11)]  # as page_listing_bench types them


def native_seconds():
    done = subprocess.run([os.path.join(build, "page_listing_bench")], capture_output=True, text=True, check=True)
    return float(done.stdout)


def page_seconds(browser, terminal):
    """One start of the program in the page: the listing timed by the page's
    keyboard (how long the program ran after taking the menu's Enter before
    it waited again), then the end."""
    browser.request("paste", tab="bench", text="32757\r" + "\r".join(PHRASES) + "\r1\r")
    terminal.wait(lambda: terminal.text()[23] == "try again? (y/n)", "the listing's end", 300)
    seconds = browser.request("busy", tab="bench") / 1000
    terminal.wait(lambda: browser.request("historyShown", tab="bench") is not None, "the history drawn", 30)
    with_history = browser.request("historyShown", tab="bench") / 1000
    browser.request("paste", tab="bench", text="n\r")
    terminal.wait(lambda: terminal.read()["state"] == "ended", "the end", 30)
    browser.request("click", tab="bench", selector="#start-again")
    terminal.wait(lambda: terminal.read()["state"] == "running", "running again", 30)
    return seconds, with_history


def memory_passes(browser, terminal):
    browser.request("paste", tab="bench", text="2\r" + "\r".join(PHRASES) + "\r1\r")
    readings = {}
    done = 0
    for target in (100, 1000):
        # Each pass: "y" to try again, "n" for the same variables, the menu's 1.
        browser.request("paste", tab="bench", text="y\rn\r1\r" * (target - done))
        done = target
        terminal.wait(lambda: browser.request("idle", tab="bench"), "pass %d" % target, 600)
        readings[target] = browser.request("memory", tab="bench")
    return readings


def main():
    modules = os.path.join(ROOT, "build-web", "npm", "node_modules")
    browser = pb.PageBrowser(page_directory, modules)
    try:
        browser.request("open", tab="bench")
        terminal = pb.PageTerminal(browser, "bench")
        native, page, with_history = [], [], []
        page_seconds(browser, terminal)  # untimed, as the native side runs once untimed
        for _ in range(rounds):
            native.append(native_seconds())
            listing, drawn = page_seconds(browser, terminal)
            page.append(listing)
            with_history.append(drawn)
        ratio = statistics.median(page) / statistics.median(native)
        print("page listing: 32768 lines, in the page %.1f ms, native into the display memory %.1f ms (medians of %d)"
              % (statistics.median(page) * 1e3, statistics.median(native) * 1e3, rounds))
        print("listing in the page: ratio %.2f (target <= 3.00): %s" % (ratio, "within" if ratio <= 3 else "OVER"))
        # The rows scrolled off are drawn into the history at the next frame.
        print("with the history's 1,000 rows drawn too: %.1f ms, ratio %.2f (for comparison)"
              % (statistics.median(with_history) * 1e3, statistics.median(with_history) / statistics.median(native)))

        files = ["quendrilvasteum.wasm", "quendrilvasteum.js", "page.js", "page_screen.js", "page_keyboard.js",
                 "page_drive_c.js", "page_fit.js", "page_typing.js", "service_worker.js"]
        size = sum(os.path.getsize(os.path.join(page_directory, name)) for name in files)
        print("page size: %d bytes of WebAssembly and script (%s)" % (size, ", ".join(files)))
        print("size: ratio %.2f of 1 MB (target <= 1.00): %s" % (size / 1e6, "within" if size <= 1e6 else "OVER"))

        readings = memory_passes(browser, terminal)
        for target, reading in readings.items():
            print("after %4d passes: WebAssembly memory %d bytes, script heap %d bytes, %d elements"
                  % (target, reading["wasmMemory"], reading["scriptHeap"], reading["elements"]))
        first, last = readings[100], readings[1000]
        growth = last["wasmMemory"] - first["wasmMemory"]
        script = last["scriptHeap"] / first["scriptHeap"]
        # The page's element count follows what the screen shows (a span a
        # run of one colour); the history keeps at most its 1,000 rows.
        flat = growth == 0 and script < 1.5 and last["elements"] - first["elements"] < 100
        print("memory: WebAssembly memory growth %d bytes over 900 passes, script heap ratio %.2f, %+d elements"
              " (target: flat): %s"
              % (growth, script, last["elements"] - first["elements"], "flat" if flat else "GROWS"))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
