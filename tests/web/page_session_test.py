#!/usr/bin/env python3
"""The page end to end in headless Chromium, typed with real key events and
read back from the page cell by cell at a frozen time of day:
- the terminal tests' whole typed session (editing keys, refusals, both
  screen outputs, try again, new variables, quit), checked against the same
  screen and arrangement models; the page's ended panel and a new start;
- the results file and the printer: the stored file byte for byte, the same
  after a reload and as the download control gives it; the printout panel's
  bytes as printed; emptying the file;
- two tabs appending to the results file at once lose no line;
- a screenshot of the introduction screen, whose pixels are the VGA colours;
- the rows scrolled off the top in the history, a paste typed ahead, the
  keyboard alone reaching the controls, the prompt told to screen readers,
  and nothing loaded from anywhere but the page's own server.

usage: page_session_test.py PROGRAM PAGE_DIRECTORY NODE_MODULES [--first]
(PROGRAM: the Linux build, which gives the maker's notice the page must show;
--first: only the whole typed session, and that nothing comes from elsewhere.)"""

import struct
import sys
import zlib

import page_browser as pb
import typed_session as ts
import arrangement_model as model
import device_session as ds
from checks import check, exit_status
from running import makers_notice

program, page_directory, modules = sys.argv[1:4]
FIRST_ONLY = sys.argv[4:] == ["--first"]
SEED = ts.SEED
RESULTS = "RESULTS.TXT"


def results_bytes(phrases, minimum, runs):
    """The results file after runs of the file output at the frozen clock."""
    out = b""
    random = model.RandomSource()  # one for the whole start of the program, as the program keeps
    for _ in range(runs):
        for phrase in model.plain_lines(random, SEED, minimum, phrases):
            out += phrase.encode("latin-1") + b"\r\n"
        out += ds.SEPARATOR
    return out


def type_answers(session, answers):
    """Types answers (each followed by Enter) without following the screen."""
    for answer in answers:
        session.terminal.send(answer, ts.ENTER)


def check_whole_session(browser, notice):
    session = pb.PageSession(browser, "session", notice, "the page")
    try:
        ts.run_whole_session(session)
        screen = session.terminal.read()
        check(browser.request("text", tab="session", selector="#ended").strip().startswith(
            "The program has ended (exit code 0)."), "the page says the program has ended")
        check(browser.request("focused", tab="session") == "start-again", "the focus is on the control to start again")
        check(screen["cursor"][2] is False, "the cursor is hidden after the end")
        check_devices(session)
    except ts.SessionStopped:
        pass


def check_devices(session):
    """A new start on the same tab: two runs of the file output, then the
    printer; the stored file byte for byte as the model has it, the same by
    the download control and after a reload."""
    browser = session.browser
    session.start_again()
    session.model = pb.ScreenModel(80, 25)
    session.random = model.RandomSource()
    phrases = ["alpha", "", "gamma ray", "delta", "e" * 79, "f" * 81, "g", "h", "iota", "kappa"]
    session.introduction(minimum=3)
    session.phrase_entry([([([p], p, len(p))] if p else [], p) for p in phrases])
    for run in range(2):
        session.menu(4)
        session.random.reseed(SEED)
        session.model.clear_screen()
        session.model.set_foreground(ts.WHITE)
        session.model.write_line("results written to file c:\\results.txt")
        session.model.set_foreground(ts.BRIGHT_WHITE)
        session.repeat_prompts("y", "n", "the file output, run %d" % (run + 1))
    session.menu(3)
    session.model.clear_screen()
    session.repeat_prompts("n", what="the printer output")
    session.expect_normal_end()

    expected = results_bytes(phrases, 3, 2)
    stored = browser.request("stored", tab="session", file=RESULTS)
    if not check(stored is not None and bytes(stored) == expected,
                 "the stored results file holds both runs byte for byte"):
        print("  stored %r\n  expected %r" % (stored and bytes(stored), expected))
    downloaded = bytes(browser.request("download", tab="session", selector="#download-results", file="results.txt"))
    check(downloaded == expected, "the download control gives the stored file")
    browser.request("reload", tab="session")
    check(bytes(browser.request("stored", tab="session", file=RESULTS) or []) == expected,
          "the results file is the same after a reload")


def check_printout(browser, notice):
    """The printer output: the printout panel shows the job at the end, and its
    download gives the printed bytes."""
    tab = "printer"
    session = pb.PageSession(browser, tab, notice, "the printer")
    phrases = ["one", "two", "", "x" * 100, "five", "", "", "", "", "ten"]
    try:
        session.start()
        session.introduction(minimum=5)
        session.phrase_entry([([([p], p, len(p))] if p else [], p) for p in phrases])
        session.menu(3)
        session.model.clear_screen()
        session.repeat_prompts("n", what="the printer output")
        session.expect_normal_end()
    except ts.SessionStopped:
        return
    printed = b"".join(ds.printer_bytes(p) for p in model.plain_lines(model.RandomSource(), SEED, 5, phrases))
    panel = browser.request("printout", tab=tab)
    check(panel["shown"], "the printout panel shows at the end of a session that printed")
    lines = panel["text"].split("\n")
    check(lines[:-1] == [line.decode("latin-1") for line in printed.split(b"\r\n")[:-1]],
          "the printout panel shows the printed lines")
    downloaded = bytes(browser.request("download", tab=tab, selector="#download-printout", file="printout.txt"))
    check(downloaded == printed, "the printout's download gives the printed bytes")


def check_two_tabs_appending(browser, notice):
    """Two tabs run the file output at the same time with phrases of their
    own: every line of both is in the file, each tab's in its order."""
    browser.request("click", tab="session", selector="#empty-results")
    browser.request("click", tab="session", selector="#confirm-empty-yes")
    terminal = pb.PageTerminal(browser, "session")
    check(terminal.poll(lambda: browser.request("stored", tab="session", file=RESULTS) is None, 10),
          "the empty control removes the file")
    minimum = 150
    phrases = {"left": ["left %d" % k for k in range(10)], "right": ["right %d" % k for k in range(10)]}
    sessions = {}
    for tab in phrases:
        browser.request("open", tab=tab)
        sessions[tab] = pb.PageSession(browser, tab, notice, tab)
        type_answers(sessions[tab], [str(minimum)] + phrases[tab])
        sessions[tab].terminal.send("4")
    for tab in phrases:
        sessions[tab].terminal.send(ts.ENTER)
    for tab in phrases:
        terminal = sessions[tab].terminal
        terminal.wait(lambda: terminal.text()[0] == "results written to file c:\\results.txt",
                      "%s: the file output" % tab, timeout=60)
    stored = bytes(browser.request("stored", tab="left", file=RESULTS) or [])
    lines = stored.split(b"\r\n")
    for tab in phrases:
        own = [line for line in lines if line.startswith(tab.encode())]
        expected = [p.encode() for p in model.plain_lines(model.RandomSource(), SEED, minimum, phrases[tab])]
        check(own == expected, "%s: every line of the tab's run is in the file, in order (%d of %d)" % (
            tab, len(own), len(expected)))
    check(lines.count(b"-" * 51) == 2, "a separator for each tab's run")
    check(len(stored) == sum(len(results_bytes(phrases[tab], minimum, 1)) for tab in phrases),
          "nothing else in the file")


def png_pixels(path):
    """The RGB pixels of a PNG that Chromium wrote (8-bit RGB or RGBA, not interlaced)."""
    with open(path, "rb") as f:
        data = f.read()
    position = 8
    width = height = colour_type = None
    compressed = b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour_type in (2, 6)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb_, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb_ and pa <= pc else up if pb_ <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return rows


VGA = {0: (0, 0, 0), 1: (0, 0, 0xAA), 2: (0, 0xAA, 0), 3: (0, 0xAA, 0xAA), 4: (0xAA, 0, 0), 5: (0xAA, 0, 0xAA),
       6: (0xAA, 0x55, 0), 7: (0xAA, 0xAA, 0xAA), 8: (0x55, 0x55, 0x55), 14: (0xFF, 0xFF, 0x55), 15: (0xFF, 0xFF, 0xFF)}


def check_screenshot(browser):
    """The introduction screen's pixels: on black, each text row has pixels in
    exactly its VGA colour, and no row has those of another row's colour."""
    browser.request("open", tab="picture")
    path = browser.path("introduction.png")
    browser.request("screenshot", tab="picture", file=path)
    pixels = png_pixels(path)
    row_height = len(pixels) / 25
    counts = {}
    for y, line in enumerate(pixels):
        row = int(y / row_height) + 1
        for pixel in line:
            counts.setdefault(row, {}).setdefault(pixel, 0)
            counts[row][pixel] += 1
    check(all(max(c, key=c.get) == VGA[0] for c in counts.values()), "the screen is black behind the text")
    for row, colour in [(1, 15), (2, 7), (3, 8), (5, 4), (6, 6), (7, 14), (8, 2), (9, 3), (10, 1), (12, 5)]:
        shown = counts.get(row, {})
        check(shown.get(VGA[colour], 0) >= 20, "row %d shows its text in VGA colour %d %s" % (row, colour, VGA[colour]))
        others = [c for c in (4, 6, 14, 2, 3) if c != colour and shown.get(VGA[c], 0) > 0]
        check(not others, "row %d has no pixels of another row's colour (%s)" % (row, others))


def check_history_and_paste(browser):
    """A listing of more lines than the screen holds: the rows that scrolled
    off are in the history; the answers were pasted, typed ahead as in a terminal."""
    tab = "history"
    browser.request("open", tab=tab)
    pasted = "60\r\n" + "\n".join("p%d" % k for k in range(10)) + "\n1\r\n"
    browser.request("paste", tab=tab, text=pasted)
    terminal = pb.PageTerminal(browser, tab)
    lines = model.plain_lines(model.RandomSource(), SEED, 60, ["p%d" % k for k in range(10)])
    shown = terminal.wait(lambda: terminal.text()[23] == "try again? (y/n)", "the pasted session's listing", 20)
    if shown:
        # The count + 1 lines, a blank line and the prompt's row pass through
        # the 24 rows of the scroll area; the history shows them at the next frame.
        expected = len(lines) + 1 + 2 - 24
        check(terminal.poll(lambda: terminal.read()["history"] == expected, 5),
              "the rows scrolled off the top are in the history (%d, expected %d)" % (
                  terminal.read()["history"], expected))
    browser.request("press", tab=tab, keys=["F6"])
    check(browser.request("focused", tab=tab) == "", "F6 takes the focus from the screen to the controls")


def check_break(browser, notice, key):
    """The break at the minimum with text typed and the cursor moved back, by
    Ctrl+C or Pause: "*Break*" right after the text, the key wait, and after
    a key the end with exit code 0."""
    tab = "break " + key
    session = pb.PageSession(browser, tab, notice, "break by " + key)
    try:
        session.start()
        session.introduction_screen()
        typed = session.type_line(ts.MINIMUM_PROMPT, [(["12"], "12", 2), ([ts.HOME], "12", 0)], key)
        browser.request("press", tab=tab, keys=[key])
        terminal = session.terminal
        terminal.wait(lambda: terminal.text()[11:13] == [ts.MINIMUM_PROMPT + typed + "*Break*",
                                                         "Hit any key to return to system"],
                      "%s: \"*Break*\" right after the typed text, then the key wait" % key)
        check(terminal.read()["state"] == "running", "%s: the program waits for a key" % key)
        terminal.send("x")
        check(terminal.poll(session.ended, 5), "%s: a key ends the key wait" % key)
        check(terminal.read()["exitCode"] == 0, "%s: exit code 0" % key)
    except ts.SessionStopped:
        pass


def check_narrow_page_and_label_line(browser, notice):
    """A window too narrow for 80 readable columns gets a 40-column screen,
    drawn as the model draws it; Alt+T, the stand-in for Ctrl+T, shows the
    function-key label line and hides it again."""
    tab = "narrow"
    session = pb.PageSession(browser, tab, notice, "40 columns")
    session.model = pb.ScreenModel(40, 25)
    session.terminal.columns = 40
    try:
        browser.request("open", tab=tab, width=420, height=800)
        session.introduction_screen()
        session.type_line(ts.MINIMUM_PROMPT, [(["7"], "7", 1)], "the introduction on 40 columns")
        terminal = session.terminal
        bells = terminal.read()["bells"]
        # The keys are taken in order: when Up's bell has sounded, F5 has been taken.
        browser.request("press", tab=tab, keys=["F5", "ArrowUp"])
        check(terminal.poll(lambda: terminal.read()["bells"] >= bells + 1, 5) and terminal.read()["bells"] == bells + 1,
              "F5 does nothing and makes no sound; Up sounds the bell")
        browser.request("press", tab=tab, keys=["Alt+t"])
        labels = "".join("%-8d" % k for k in range(1, 6))
        check(terminal.poll(lambda: terminal.text()[24] == labels.rstrip(), 5),
              "Alt+T shows the label line (%r)" % terminal.text()[24])
        browser.request("press", tab=tab, keys=["Alt+t"])
        check(terminal.poll(lambda: terminal.text()[24] == "", 5), "Alt+T again hides it")
        session.expect("the line typed so far stays")
    except ts.SessionStopped:
        pass


def check_accessibility(browser):
    tab = "picture"
    check(browser.request("text", tab=tab, selector="#typing") == "how few lines are acceptable?",
          "the line being typed on is told to screen readers")
    text = browser.request("text", tab=tab, selector="#screen .grid")
    check("a phrase arranger" in text or "quendrilvasteum" in text, "the screen's text is the page's text")


def main():
    notice = makers_notice(program)
    with pb.PageBrowser(page_directory, modules) as browser:
        check_whole_session(browser, notice)
        if not FIRST_ONLY:
            check_printout(browser, notice)
            check_two_tabs_appending(browser, notice)
            check_screenshot(browser)
            check_break(browser, notice, "Control+c")
            check_break(browser, notice, "Pause")
            check_narrow_page_and_label_line(browser, notice)
            check_accessibility(browser)
            check_history_and_paste(browser)
        off = browser.request("offPage")
        check(off == [], "the page loads nothing from elsewhere (%s)" % off[:3])
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
