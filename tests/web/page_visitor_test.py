#!/usr/bin/env python3
"""The page as visitors meet it, in headless Chromium:
- a phone (390 x 844, touch): a tap on the screen focuses a real text input;
  a session typed as an on-screen keyboard types (text put in whole) with
  the key bar's keys, on 40 columns, checked against the screen and
  arrangement models; nothing of the page is cut off or scrolls sideways;
- text from an IME, composed or put in whole, taken as typed characters,
  a character without a code page 437 glyph the bell;
- the screen fitted to windows from a phone's to 1920 x 1080 and at 200 %
  zoom: 25 whole rows in view, as large as the room allows, each cell a
  whole number of device pixels at 1, 1.5, 2 and 3 pixels per CSS pixel;
  the focus outline clear of the header;
- a long file output shows its progress, the page asks before the tab is
  left meanwhile (and staying loses nothing), and no longer once it is done;
  results.txt is shown in the page as code page 437 text;
- keys typed before the end never reach the controls the end brings up;
- the last printout stays after "Start it again" until the next one.

usage: page_visitor_test.py PROGRAM PAGE_DIRECTORY NODE_MODULES"""

import sys

import page_browser as pb
import typed_session as ts
import arrangement_model as model
import device_session as ds
from checks import check, exit_status
from running import makers_notice

program, page_directory, modules = sys.argv[1:4]
RESULTS = "RESULTS.TXT"

# The terminal tests' keys as the key bar under the screen has them.
BAR_KEYS = {"Enter": "enter", "Escape": "escape", "Tab": "tab", "Left": "left", "Right": "right", "Up": "up",
            "Down": "down", "Home": "home", "End": "end", "IC": "insert", "DC": "delete", "C-c": "ctrl-break"}


class PhoneTerminal(pb.PageTerminal):
    """A phone's tab: text comes as an on-screen keyboard puts it in, the
    keys it lacks from the key bar, each tapped."""

    def send(self, *keys):
        for key in keys:
            if isinstance(key, str):
                if key:
                    self.browser.request("insertText", tab=self.tab, text=key)
            else:
                self.browser.request("tap", tab=self.tab, selector='#key-bar [data-key="%s"]' % BAR_KEYS[key.name])


def geometry(browser, tab):
    return browser.request("run", tab=tab, script="""
        const box = (element) => {
            const r = element.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom];
        };
        const rows = [...document.querySelectorAll("#screen .grid .row")];
        const runs = [...rows[0].children].filter((run) => !run.classList.contains("cell"));
        const run = runs.length ? runs[0] : null;
        const screen = document.getElementById("screen");
        return {
            viewport: [innerWidth, innerHeight], scale: devicePixelRatio,
            pageWidth: document.documentElement.scrollWidth,
            rows: rows.map(box), header: box(document.querySelector("header")),
            frame: box(document.getElementById("screen-frame")),
            cellWidth: parseFloat(getComputedStyle(screen).getPropertyValue("--cell-width")),
            rowHeight: parseFloat(getComputedStyle(screen).getPropertyValue("--row-height")),
            runAdvance: run ? run.getBoundingClientRect().width / [...run.textContent].length : null,
            bar: getComputedStyle(document.getElementById("key-bar")).display,
            outline: getComputedStyle(document.getElementById("screen-frame")).outlineStyle,
        };""")


def whole_pixels(value, scale):
    return abs(value * scale - round(value * scale)) < 0.01


def check_fits(browser, tab, what, columns):
    """The screen of the tab: its columns, 25 whole rows in view, nothing
    sideways, cells of whole device pixels, text on the cells."""
    terminal = pb.PageTerminal(browser, tab)
    shown = terminal.read()["cells"]
    g = geometry(browser, tab)
    width, height = g["viewport"]
    check(len(shown) == 25 and all(len(row) == columns for row in shown), "%s: %d columns" % (what, columns))
    check(len(g["rows"]) == 25 and g["rows"][24][3] <= height + 0.5 and g["rows"][0][1] >= 0,
          "%s: all 25 rows in view (the last ends at %.1f of %d)" % (what, g["rows"][24][3], height))
    check(g["pageWidth"] <= width and max(row[2] for row in g["rows"]) <= width,
          "%s: nothing is cut off or scrolls sideways (%d of %d)" % (what, g["pageWidth"], width))
    scale = g["scale"]
    check(whole_pixels(g["cellWidth"], scale) and whole_pixels(g["rowHeight"], scale),
          "%s: a cell is %.3f x %.3f CSS pixels, whole device pixels at %.1f" % (
              what, g["cellWidth"], g["rowHeight"], scale))
    check(g["runAdvance"] is not None and abs(g["runAdvance"] - g["cellWidth"]) < 0.02,
          "%s: the text keeps to the cells (%.3f against %.3f)" % (what, g["runAdvance"] or 0, g["cellWidth"]))
    return g


def check_phone(browser, notice):
    tab = "phone"
    session = pb.PageSession(browser, tab, notice, "the phone")
    session.model = pb.ScreenModel(40, 25)
    session.terminal = PhoneTerminal(browser, tab, columns=40)
    browser.request("open", tab=tab, phone=True)
    g = check_fits(browser, tab, "a phone", 40)
    check(g["bar"] != "none", "the key bar shows on a touch screen")
    browser.request("run", tab=tab, script="document.activeElement.blur(); return true;")
    browser.request("tap", tab=tab, selector="#screen")
    focused = browser.request("run", tab=tab, script="""
        const e = document.activeElement;
        return [e.id, e.tagName, e.readOnly, e.disabled, e.inputMode];""")
    check(focused[:4] == ["keys-in", "TEXTAREA", False, False] and focused[4] != "none",
          "a tap on the screen focuses a text input that brings up the on-screen keyboard (%s)" % focused)
    try:
        session.introduction(typing=[(["12"], "12", 2), ([ts.HOME], "12", 0), ([ts.DEL], "2", 0), ([ts.END], "2", 1)])
        phrases = [([(["héllo"], "héllo", 5)], "héllo"),
                   ([(["ab"], "ab", 2), ([ts.LEFT], "ab", 1), ([ts.INS, "X"], "aXb", 2)], "aXb"),
                   ([(["gone"], "gone", 4), ([ts.ESCAPE], "", 0), (["kept ░"], "kept ░", 6)], "kept ░")]
        phrases += [([([p], p, len(p))], p) for p in ["four", "five", "six", "seven", "eight", "nine", "ten"]]
        session.phrase_entry(phrases)
        session.menu(1)
        session.screen_lines()
        session.repeat_prompts("n")
        session.expect_normal_end()
    except ts.SessionStopped:
        pass


def check_text_input(browser):
    """Text from an IME on a desktop: composed, or put in whole; a character
    that code page 437 lacks rings the bell and types nothing."""
    tab = "ime"
    browser.request("open", tab=tab)
    terminal = pb.PageTerminal(browser, tab)
    prompt = ts.MINIMUM_PROMPT

    def row():
        return next((r for r in terminal.text() if r.startswith(prompt.rstrip())), None)
    terminal.wait(lambda: row() is not None, "the minimum's prompt")
    bells = terminal.read()["bells"]
    browser.request("insertText", tab=tab, text="héllo")
    check(terminal.poll(lambda: row() == prompt + "héllo", 5), "text put in whole is typed (%r)" % row())
    browser.request("compose", tab=tab, text="ü")
    check(terminal.poll(lambda: row() == prompt + "héllo" + "ü", 5), "a composed character is typed (%r)" % row())
    browser.request("insertText", tab=tab, text="€")
    check(terminal.poll(lambda: terminal.read()["bells"] == bells + 1, 5) and row() == prompt + "héllo" + "ü",
          "a character without a code page 437 glyph rings the bell and types nothing")
    check(terminal.read()["bells"] == bells + 1, "no other bell")


# Windows of the visitors' sizes: (width, height, device pixels per CSS pixel, columns).
WINDOWS = [
    (1920, 1080, 1, 80),
    (1280, 900, 1.5, 80),
    (640, 450, 2, 80),   # 1280 x 900 at 200 % zoom
    (800, 600, 1, 80),
    (360, 640, 2, 40),
]


def check_windows(browser):
    for width, height, scale, columns in WINDOWS:
        tab = "window %dx%d@%s" % (width, height, scale)
        browser.request("open", tab=tab, width=width, height=height, scale=scale)
        what = "%d x %d at %s" % (width, height, scale)
        g = check_fits(browser, tab, what, columns)
        screen_width = g["rows"][0][2] - g["rows"][0][0]
        screen_height = g["rows"][24][3] - g["rows"][0][1]
        check(screen_width >= 0.6 * width or screen_height >= 0.75 * height,
              "%s: the screen takes the room it has (%.0f x %.0f)" % (what, screen_width, screen_height))
        check(g["bar"] == "none", "%s: no key bar without a touch screen" % what)
        if width == 1280:
            # The focus is on the screen: its outline keeps clear of the header.
            check(g["outline"] == "solid" and g["frame"][1] - 5 >= g["header"][3],
                  "the focus outline keeps clear of the header (%.1f, header to %.1f)" % (
                      g["frame"][1] - 5, g["header"][3]))


def results_lines(phrases, minimum):
    out = b""
    for phrase in model.plain_lines(model.RandomSource(), ts.SEED, minimum, phrases):
        out += phrase.encode("cp437") + b"\r\n"
    return out + ds.SEPARATOR


def check_long_file_output(browser):
    """A long file output: its progress in the page; leaving the tab asks
    first, and staying loses nothing; afterwards the tab leaves freely; the
    file in the page as code page 437 text."""
    tab = "writing"
    browser.request("open", tab=tab)
    terminal = pb.PageTerminal(browser, tab)
    minimum = 4000
    phrases = ["written %d é░" % k for k in range(10)]
    # Typed as keys: the page has a visitor's activation, which a question before leaving needs.
    for answer in [str(minimum)] + phrases + ["4"]:
        browser.request("type", tab=tab, text=answer)
        browser.request("press", tab=tab, keys=["Enter"])

    def status():
        return browser.request("text", tab=tab, selector="#status")
    check(terminal.poll(lambda: status().startswith("Writing c:\\results.txt: "), 10),
          "the page shows the file output's progress (%r)" % status())
    dialogs = browser.request("leave", tab=tab)
    check(dialogs == ["beforeunload"], "leaving the tab meanwhile asks first (%s)" % dialogs)
    written = "results written to file c:\\results.txt"
    if not terminal.wait(lambda: terminal.text()[0] == written, "the file output", 120):
        return
    stored = bytes(browser.request("stored", tab=tab, file=RESULTS) or [])
    check(stored == results_lines(phrases, minimum), "staying lost nothing: every line is in the file")
    check(terminal.poll(lambda: status() == "Running. Type on the screen.", 5),
          "the progress goes when the output is done")
    browser.request("click", tab=tab, selector="#view-results")
    expected = stored.decode("cp437").replace("\r\n", "\n")
    check(terminal.poll(lambda: browser.request("text", tab=tab, selector="#results-text") == expected, 5),
          "results.txt is shown in the page as code page 437 text")
    check(browser.request("leave", tab=tab) == [], "once it is done the tab leaves without asking")
    check(terminal.poll(lambda: terminal.read()["state"] == "running", 10), "the tab has loaded again")


def check_keys_before_the_end(browser, notice):
    """The break, "Hit any key", then a key that ends the program and an
    Enter typed before the end came: the Enter does not start the program
    again; one typed afterwards does."""
    tab = "ahead"
    session = pb.PageSession(browser, tab, notice, "typed ahead")
    try:
        session.start()
        session.introduction_screen()
        session.type_line(ts.MINIMUM_PROMPT, [(["5"], "5", 1)], "the minimum")
        browser.request("press", tab=tab, keys=["Control+c"])
        terminal = session.terminal
        terminal.wait(lambda: "Hit any key to return to system" in terminal.text(), "the key wait after the break")
    except ts.SessionStopped:
        return
    typed_at = browser.request("run", tab=tab, script="return performance.timeOrigin + performance.now();")
    browser.request("type", tab=tab, text="x")
    terminal.wait(lambda: terminal.read()["state"] == "ended", "the end")
    browser.request("pressTypedAt", tab=tab, key="Enter", code="Enter", keyCode=13, text="\r", at=typed_at + 1)
    check(not terminal.poll(lambda: terminal.read()["state"] == "running", 1),
          "an Enter typed before the end does not press \"Start it again\"")
    check(browser.request("focused", tab=tab) == "start-again", "the end brings the focus to \"Start it again\"")
    browser.request("press", tab=tab, keys=["Enter"])
    check(terminal.poll(lambda: terminal.read()["state"] == "running", 5), "an Enter typed after the end does")


def printer_session(browser, tab, notice, phrases):
    session = pb.PageSession(browser, tab, notice, "printing")
    session.model = pb.ScreenModel(80, 25)
    session.random = model.RandomSource()
    session.introduction(minimum=2)
    session.phrase_entry([([([p], p, len(p))], p) for p in phrases])
    session.menu(3)
    session.model.clear_screen()
    session.repeat_prompts("n", what="the printer output")
    session.expect_normal_end()


def check_printout_stays(browser, notice):
    tab = "printer"
    browser.request("open", tab=tab)
    terminal = pb.PageTerminal(browser, tab)
    try:
        printer_session(browser, tab, notice, ["first %d" % k for k in range(10)])
        first = browser.request("printout", tab=tab)
        browser.request("click", tab=tab, selector="#start-again")
        terminal.wait(lambda: terminal.read()["state"] == "running", "running again")
        check(browser.request("printout", tab=tab) == first and first["shown"] and first["text"].startswith("first"),
              "the last printout stays after \"Start it again\"")
        printer_session(browser, tab, notice, ["second %d" % k for k in range(10)])
        second = browser.request("printout", tab=tab)
        check(second["shown"] and second["text"].startswith("second") and "first" not in second["text"],
              "the next printout takes its place")
    except ts.SessionStopped:
        pass


def main():
    notice = makers_notice(program)
    browser = pb.PageBrowser(page_directory, modules)
    try:
        check_phone(browser, notice)
        check_text_input(browser)
        check_windows(browser)
        check_long_file_output(browser)
        check_keys_before_the_end(browser, notice)
        check_printout_stays(browser, notice)
        off = browser.request("offPage")
        check(off == [], "the page loads nothing from elsewhere (%s)" % off[:3])
    finally:
        browser.close()
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
