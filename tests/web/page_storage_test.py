#!/usr/bin/env python3
"""Drive C of the page in headless Chromium: the results file in the
browser's storage, kept in blocks.
- writes at any position, across blocks and past the end, read back through
  the page and past it, byte for byte as a plain byte array has them;
- a results file that the earlier page kept whole, with an end-of-file mark
  left by another program, moved into blocks and appended at its mark;
- two tabs of a plain-http host name (an insecure context, without Web
  Locks) appending at once lose no line and tear none;
- storage that refuses a line for want of room ends the run with "Disk
  full", the lines before it whole in the file; storage that the browser
  does not give the page is said in words at once, and output 4 still ends
  with the program's DOS error.

usage: page_storage_test.py PROGRAM PAGE_DIRECTORY NODE_MODULES"""

import sys

import page_browser as pb
import typed_session as ts
import arrangement_model as model
import device_session as ds
from checks import check, exit_status

program, page_directory, modules = sys.argv[1:4]
RESULTS = "RESULTS.TXT"


def pattern(length, salt):
    return bytes((salt * 7 + i * 13) % 256 for i in range(length))


# Writes on one file, each in an open of its own: (position, length), the
# bytes a pattern of the write's own.
WRITES = [
    (0, 300),     # a new file over three blocks
    (10, 5),      # inside the first block, which the record no longer holds
    (120, 200),   # across the blocks apart and the record's end
    (700, 3),     # past the end: the gap is zero bytes
    (703, 1),     # one byte at the end
    (0, 1000),    # over all of it and beyond
    (1000, 128),  # the end grows by a block exactly
]

WRITE_AND_READ_BACK = """
const drive = window.quendrilvasteumPage.driveC;
await drive.remove("BLOCKS.TXT");
const reads = [];
for (const [position, bytes] of argument) {
    const number = await drive.open("BLOCKS.TXT", true);
    const file = drive.file(number);
    const outcome = await file.write(position, Uint8Array.from(bytes));
    drive.close(number);
    if (outcome !== 0) return { failed: outcome };
    // The whole file read back by a fresh open, 128 bytes at a time.
    const reading = await drive.open("BLOCKS.TXT", false);
    const open = drive.file(reading);
    const whole = [];
    for (let at = 0; at < open.size; at += 128) {
        const into = new Uint8Array(128);
        let count = open.readAtHand(at, into);
        if (count < 0) {
            await open.load(at, 128);
            count = open.readAtHand(at, into);
        }
        whole.push(...into.subarray(0, count));
    }
    drive.close(reading);
    reads.push(whole);
}
return { reads, whole: [...await drive.readWhole("BLOCKS.TXT")] };
"""


def check_writes_across_blocks(browser):
    browser.request("open", tab="blocks")
    writes = [(position, list(pattern(length, k))) for k, (position, length) in enumerate(WRITES)]
    answer = browser.request("run", tab="blocks", script=WRITE_AND_READ_BACK, argument=writes)
    if not check("reads" in answer, "every write is stored (%s)" % answer.get("failed")):
        return
    expected = bytearray()
    for (position, data), read in zip(writes, answer["reads"]):
        if len(expected) < position:
            expected.extend(bytes(position - len(expected)))
        expected[position:position + len(data)] = bytes(data)
        check(bytes(read) == bytes(expected), "after %d bytes at %d: read back as written (%d bytes)" % (
            len(data), position, len(expected)))
    check(bytes(answer["whole"]) == bytes(expected), "the whole file as the page's controls read it")
    stored = browser.request("stored", tab="blocks", file="BLOCKS.TXT")
    check(isinstance(stored, list) and bytes(stored) == bytes(expected), "the blocks in storage hold the file")


# The earlier page's drive C: files kept whole in the store "drive_c".
EARLIER_PAGE = """
await new Promise((resolve, reject) => {
    const opening = indexedDB.open("quendrilvasteum", 1);
    opening.onupgradeneeded = () => {
        const files = opening.result.createObjectStore("drive_c");
        files.put(new Uint8Array(%s), "RESULTS.TXT");
        files.put(new Uint8Array(%s), "OTHER.TXT");
    };
    opening.onsuccess = () => {
        opening.result.close();
        resolve();
    };
    opening.onerror = () => reject(opening.error);
});
"""


def results_lines(phrases, minimum):
    out = b""
    for phrase in model.plain_lines(model.RandomSource(), ts.SEED, minimum, phrases):
        out += phrase.encode("latin-1") + b"\r\n"
    return out + ds.SEPARATOR


def file_output(browser, tab, minimum, phrases):
    """Types a session that runs the file output; gives the screen's text at its end."""
    browser.request("paste", tab=tab, text="%d\r%s\r4\r" % (minimum, "\r".join(phrases)))
    terminal = pb.PageTerminal(browser, tab)
    terminal.wait(lambda: browser.request("idle", tab=tab) or terminal.read()["state"] == "ended",
                  "%s: the file output's end" % tab, 60)
    return terminal.text()


def check_earlier_page_file(browser):
    """A results file that the earlier page kept whole, ending in a 1Ah that
    another program left: the next run's first line starts in its place."""
    kept = b"".join(b"line %03d of the earlier page\r\n" % k for k in range(12)) + b"\x1a"
    other = pattern(5000, 3)
    browser.request("open", tab="earlier", origin="other",
                    before=EARLIER_PAGE % (list(kept), list(other)))
    phrases = ["earlier %d" % k for k in range(10)]
    screen = file_output(browser, "earlier", 3, phrases)
    check(screen[0] == "results written to file c:\\results.txt", "the run appends to the earlier page's file")
    stored = browser.request("stored", tab="earlier", file=RESULTS)
    check(stored is not None and bytes(stored) == kept[:-1] + results_lines(phrases, 3),
          "the earlier page's lines stay, and the run starts on its end-of-file mark")
    check(bytes(browser.request("stored", tab="earlier", file="OTHER.TXT") or []) == other,
          "another file of the earlier page is moved into blocks byte for byte")


def check_two_insecure_tabs(browser):
    """Two tabs of a plain-http host name run the file output at once: every
    line of both is in the file, whole, each tab's in its order."""
    minimum = 300
    phrases = {"east": ["east %d %s" % (k, "e" * (k * 7 + 1)) for k in range(10)],
               "west": ["west %d %s" % (k, "w" * (k * 5 + 1)) for k in range(10)]}
    for tab in phrases:
        browser.request("open", tab=tab, origin="insecure")
    context = browser.request("run", tab="east", script="return [window.isSecureContext, 'locks' in navigator]")
    check(context == [False, False], "the host name is an insecure context, without Web Locks (%s)" % context)
    for tab in phrases:
        browser.request("paste", tab=tab, text="%d\r%s\r4" % (minimum, "\r".join(phrases[tab])))
    for tab in phrases:
        browser.request("press", tab=tab, keys=["Enter"])
    for tab in phrases:
        terminal = pb.PageTerminal(browser, tab)
        terminal.wait(lambda: terminal.text()[0] == "results written to file c:\\results.txt",
                      "%s: the file output" % tab, 120)
    stored = bytes(browser.request("stored", tab="east", file=RESULTS) or [])
    lines = stored.split(b"\r\n")
    for tab in phrases:
        own = [line for line in lines if line.startswith(tab.encode())]
        expected = [p.encode() for p in model.plain_lines(model.RandomSource(), ts.SEED, minimum, phrases[tab])]
        if not check(own == expected, "%s: every line of the tab's run is in the file, in order (%d of %d)" % (
                tab, len(own), len(expected))):
            print("  first difference: %r" % (next((a, b) for a, b in zip(own, expected) if a != b),))
    check(lines.count(b"-" * 51) == 2, "a separator for each tab's run")
    check(len(stored) == sum(len(results_lines(phrases[tab], minimum)) for tab in phrases),
          "nothing else in the file: no line torn")
    east = [k for k, line in enumerate(lines) if line.startswith(b"east")]
    check(any(line.startswith(b"west") for line in lines[east[0]:east[-1]]),
          "the two runs were written at the same time, their lines between each other's")
    renewed = [browser.request("run", tab=tab, script="return window.quendrilvasteumPage.driveC.renewed")
               for tab in phrases]
    check(renewed == [0, 0], "each line was read and written in one transaction (%s)" % renewed)


# After this many puts, the storage refuses every write for want of room.
NO_ROOM_AFTER = """
let puts = 0;
const put = IDBObjectStore.prototype.put;
IDBObjectStore.prototype.put = function (...values) {
    if (++puts > %d) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    return put.apply(this, values);
};
return true;
"""


def check_no_room(browser):
    tab = "full"
    browser.request("open", tab=tab, origin="full")
    browser.request("run", tab=tab, script=NO_ROOM_AFTER % 40)
    phrases = ["room %d" % k for k in range(10)]
    screen = file_output(browser, tab, 200, phrases)
    check(any(row.startswith("Disk full in module") for row in screen), "no room in storage is \"Disk full\"")
    stored = bytes(browser.request("stored", tab=tab, file=RESULTS) or [])
    whole = results_lines(phrases, 200)
    check(len(stored) > 0 and whole.startswith(stored) and stored.endswith(b"\r\n"),
          "the lines before it stay whole in the file (%d bytes)" % len(stored))
    browser.request("type", tab=tab, text="x")
    terminal = pb.PageTerminal(browser, tab)
    check(terminal.poll(lambda: terminal.read()["state"] == "ended", 5) and terminal.read()["exitCode"] == 255,
          "the program ends with exit code 255")


# The browser gives the page no storage (blocked cookies, some private windows).
NO_STORAGE = """
Object.defineProperty(window, "indexedDB", {
    get() { throw new DOMException("The user denied permission to access the database.", "SecurityError"); },
});
"""


def check_blocked_storage(browser):
    tab = "blocked"
    browser.request("open", tab=tab, origin="blocked", script_first=NO_STORAGE)
    terminal = pb.PageTerminal(browser, tab)

    def said():
        return [m for m in browser.request("run", tab=tab, script="return window.quendrilvasteumPage.messages")
                if "does not let the page keep files" in m]

    check(terminal.poll(said, 2), "the page says at once that it may keep no files")
    screen = file_output(browser, tab, 2, ["blocked %d" % k for k in range(10)])
    check(any(row.startswith("Device I/O error in module") for row in screen),
          "output 4 still ends with the DOS error (%s)" % [row for row in screen if row][:2])


def main():
    with pb.PageBrowser(page_directory, modules) as browser:
        check_writes_across_blocks(browser)
        check_earlier_page_file(browser)
        check_two_insecure_tabs(browser)
        check_no_room(browser)
        check_blocked_storage(browser)
        off = browser.request("offPage")
        check(off == [], "the page loads nothing from elsewhere (%s)" % off[:3])
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
