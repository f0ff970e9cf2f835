"""A whole session of the program typed with real keys in a tmux terminal,
checked screen by screen against the screen model and the arrangement model.

The program runs from a small script in the test's directory, typed into
the terminal's shell: the terminal settings (stty -g) are saved before and
after, the exit status is echoed below the last screen, the clock is frozen
with faketime (so every output run reseeds from 13:45:30.25) and drive C is
a directory of the test's own.

After every group of keys the test waits until the terminal shows exactly
what the model says: every cell of the program's W x H screen (character,
foreground, black background where the capture shows it), blank columns to the right of a screen
narrower than the terminal, and, while a line is typed, the cursor shown on
the cell of the editing position.
"""

import os
import shlex
import shutil
import tempfile
import subprocess
import threading

import arrangement_model as arrangement
import cleanup
import checks
from checks import check
from running import clean_faketime_leftovers
from screen_model import ScreenModel
from screen_texts import (BRIGHT_WHITE, GREY, INTRODUCTION, MENU, MENU_PROMPT, MINIMUM_COLOUR,  # noqa: F401
                          MINIMUM_PROMPT, NEW_VARIABLES, PHRASE_HEADING, PHRASE_PROMPTS, TRY_AGAIN, WHITE)
from tmux_terminal import BLACK_BACKGROUND, FOREGROUND_CODE, Key, Terminal, read_file, text_of

FROZEN_CLOCK = "2026-12-22 13:45:30.25"
SEED = float(arrangement.clock_seconds(13, 45, 30, 25))

HOME, END, INS, DEL = Key("Home"), Key("End"), Key("IC"), Key("DC")
LEFT, RIGHT, WORD_LEFT, WORD_RIGHT = Key("Left"), Key("Right"), Key("C-Left"), Key("C-Right")
BACKSPACE, ESCAPE, TAB, ENTER = Key("BSpace"), Key("Escape"), Key("Tab"), Key("Enter")
ERASE_TO_END = Key("C-End")

# The minimum typed with editing keys: groups of keys, each with the line and
# the editing position it leaves.
MINIMUM_TYPING = [(["14"], "14", 2), ([HOME], "14", 0), ([DEL], "4", 0), ([END], "4", 1)]

# The ten phrases of the first pass, each typed with editing keys, and the phrase each gives.
PHRASE_TYPING = [
    # Home, then a character replaces the first one (overwrite mode).
    ([(["abc"], "abc", 3), ([HOME], "abc", 0), (["X"], "Xbc", 1), ([END], "Xbc", 3)], "Xbc"),
    # Ins, then a character is inserted; Left switches insert mode off again.
    ([(["abc"], "abc", 3), ([HOME, INS, "X"], "Xabc", 1), ([LEFT], "Xabc", 0), (["Y"], "Yabc", 1),
      ([END], "Yabc", 4)], "Yabc"),
    # Esc erases the line; a word left from the end stops on the first character of the last word.
    ([(["hello"], "hello", 5), ([ESCAPE], "", 0), (["one two"], "one two", 7), ([WORD_LEFT], "one two", 4),
      (["T"], "one Two", 5), ([END], "one Two", 7)], "one Two"),
    # A word right from the start stops on the first character of the next word;
    # Ctrl+End erases from the cursor to the end.
    ([(["pear plum"], "pear plum", 9), ([HOME, WORD_RIGHT], "pear plum", 5), ([ERASE_TO_END], "pear ", 5),
      (["Plum"], "pear Plum", 9)], "pear Plum"),
    # Tab types blanks up to the next multiple of 8.
    ([(["ab"], "ab", 2), ([TAB], "ab      ", 8), (["cd"], "ab      cd", 10)], "ab      cd"),
    # Backspace deletes before the cursor, and at the start the character under it.
    ([(["abcd"], "abcd", 4), ([BACKSPACE], "abc", 3), ([LEFT, LEFT], "abc", 1), ([BACKSPACE], "bc", 0),
      ([BACKSPACE], "c", 0), ([END, "at"], "cat", 3)], "cat"),
    # Del deletes under the cursor, and nothing at the end.
    ([(["abcd"], "abcd", 4), ([HOME, DEL], "bcd", 0), ([RIGHT, DEL], "bd", 1), ([END, DEL], "bd", 2),
      (["e"], "bde", 3)], "bde"),
    # Right at the end of the line types a blank.
    ([(["ab"], "ab", 2), ([RIGHT], "ab ", 3), (["c"], "ab c", 4)], "ab c"),
    ([(["nine"], "nine", 4)], "nine"),
    # A blank answer is an empty phrase.
    ([], ""),
]

# The phrases of the pass after new variables: plainly typed, some left blank.
SECOND_PHRASES = ["red", "", "green", "", "blue", "", "", "brown", "", "grey"]


class SessionStopped(Exception):
    """The terminal did not come to show what the model says: the failure is
    recorded, and the rest of the session is not typed."""


def terminal_screen_width(columns):
    return 80 if columns >= 80 else 40


class TypedSession(cleanup.Session):
    """One run of the program in a fresh terminal, in a temporary directory of
    its own, followed by a screen model."""

    def __init__(self, binary, notice, columns=80, rows=25, term="xterm-256color", label="", pause_before=0):
        self.binary = binary
        self._closing = threading.Lock()
        self._closed = False
        # A session still open when the test ends (by a signal, say) is closed then.
        self.workdir = None
        self._cleanup = cleanup.register(self.close)
        self.workdir = tempfile.mkdtemp(prefix="qv-session-")
        self.notice = notice
        self.label = label or "%s %dx%d" % (term, columns, rows)
        # Where TERM is unset or has no entry, the program says so in a line after the end.
        no_entry = term is None or subprocess.run(["infocmp", term], capture_output=True).returncode != 0
        self.notes_after_end = 1 if no_entry else 0
        self.model = ScreenModel(terminal_screen_width(columns), rows)
        self.random = arrangement.RandomSource()
        self.minimum = 0
        self.phrases = [""] * 10
        self.editing = False
        self.snapshots = {}  # name -> the terminal's cells when a prompt came
        drive_c = os.path.join(self.workdir, "drive_c")
        os.makedirs(drive_c, exist_ok=True)
        self._write_run_script(term, drive_c, pause_before)
        try:
            self.terminal = Terminal(self.workdir, columns, rows, {"TZ": "UTC"})
        except BaseException:
            self.close()
            raise

    def _write_run_script(self, term, drive_c, pause_before):
        terminal_type = "-u TERM" if term is None else "TERM=" + shlex.quote(term)
        program = ("env -u COLORTERM %s TZ=UTC QUENDRILVASTEUM_DRIVE_C=%s QUENDRILVASTEUM_PRINTER=%s "
                   "faketime -f %s %s" % (terminal_type, shlex.quote(drive_c),
                                          shlex.quote(os.path.join(drive_c, "no-such-directory", "lpt1")),
                                          shlex.quote(FROZEN_CLOCK), shlex.quote(self.binary)))
        with open(os.path.join(self.workdir, "run"), "w") as script:
            script.write("stty -g >before\n")
            if pause_before:
                script.write("sleep %s\n" % pause_before)
            # The pid file names faketime, whose child is the program.
            script.write("sh -c %s\n" % shlex.quote("echo $$ >pid; exec " + program))
            script.write("echo status=$?\n")
            script.write("stty -g >after\n")

    def path(self, name):
        return os.path.join(self.workdir, name)

    def start(self):
        self.terminal.type("sh ./run")

    def __exit__(self, kind, error, trace):
        """Closes the session; a session stopped (its failure recorded) ends the block quietly."""
        self.close()
        return kind is not None and issubclass(kind, SessionStopped)

    def close(self):
        """Kills the terminal; a program still running goes with it (SIGHUP),
        and so does faketime, whose files are then removed; then the directory.
        Safe to call from two threads: the second waits for the first."""
        with self._closing:
            if not self._closed:
                self._closed = True
                if hasattr(self, "terminal"):  # a session closed while it starts has none yet
                    self.terminal.close()
                if self.workdir is not None:
                    faketime = read_file(self.path("pid"))
                    if faketime.isdigit():
                        checks.poll(lambda: not os.path.exists("/proc/" + faketime), 5)
                    clean_faketime_leftovers()
                    shutil.rmtree(self.workdir, ignore_errors=True)
        cleanup.unregister(self._cleanup)

    # Comparing the terminal with the model.

    def differences(self, last_row=None):
        """The rows (up to last_row) where the terminal differs from the model, as text."""
        model = self.model
        screen = self.terminal.screen()
        found = []
        for row in range(1, (last_row or model.height) + 1):
            cells = screen[row - 1]
            wrong = []
            for column in range(1, self.terminal.columns + 1):
                # Cells the terminal erased at the end of a row (on a terminal
                # with back colour erase) are not in the capture: blank, in a
                # background that capture-pane does not give.
                shown = cells[column - 1] if column <= len(cells) else (" ", "39", BLACK_BACKGROUND)
                if column > model.width:
                    if shown[0] != " ":
                        wrong.append(column)
                    continue
                character, colour = model.cell(row, column)
                if shown[2] != BLACK_BACKGROUND or shown[0] != character:
                    wrong.append(column)
                elif character != " " and shown[1] != FOREGROUND_CODE[colour]:
                    wrong.append(column)
            if wrong:
                shown_colours = sorted({cells[c - 1][1] for c in wrong if c <= len(cells)})
                expected_colours = sorted({FOREGROUND_CODE[model.cell(row, c)[1]] for c in wrong if c <= model.width})
                found.append("row %d, columns %s: shown %r in %s, expected %r in %s" % (
                    row, wrong[:6], text_of(cells), shown_colours, model.text(row), expected_colours))
        return found

    def cursor_right(self):
        if not self.editing:
            return True
        return self.terminal.cursor() == (self.model.edit_cursor(), True)

    def expect(self, what, timeout=10.0):
        """Waits until the terminal shows the model's screen (and the cursor where the line is typed)."""
        what = "%s: %s" % (self.label, what)
        if self.terminal.wait(lambda: not self.differences() and self.cursor_right(), what, timeout):
            return
        for difference in self.differences():
            print("  " + difference)
        if not self.cursor_right():
            print("  cursor %s, expected %s shown" % (self.terminal.cursor(), self.model.edit_cursor()))
        raise SessionStopped(what)

    # Typing answers.

    def answer(self, prompt, typing, what, snapshot=None):
        """Writes the prompt into the model, types the groups of keys, checking
        the line after each, and presses Enter. Returns the line typed. With a
        snapshot name, the terminal's cells are kept when the prompt has come."""
        line = self.type_line(prompt, typing, what, snapshot)
        self.terminal.send(ENTER)
        self.editing = False
        self.model.end_edit()
        return line

    def type_line(self, prompt, typing, what, snapshot=None):
        """answer without the Enter: the line stays in the editor."""
        self.model.write_without_fit(prompt)
        self.model.begin_edit()
        self.model.show_edit("", 0)
        self.editing = True
        self.expect("%s: the prompt %r" % (what, prompt))
        if snapshot:
            self.snapshots[snapshot] = self.terminal.screen()
        line = ""
        for keys, line, index in typing:
            self.terminal.send(*keys)
            self.model.show_edit(line, index)
            self.expect("%s: %r after %s" % (what, line, keys))
        return line

    def plain_answer(self, prompt, text, what, snapshot=None):
        return self.answer(prompt, [([text], text, len(text))] if text else [], what, snapshot)

    # The screens.

    def introduction_screen(self):
        """The introduction up to its prompt, in the model."""
        model = self.model
        model.clear_screen()
        for colour, text in INTRODUCTION:
            model.set_foreground(colour)
            model.write_line(self.notice if text is None else text)
        model.set_foreground(MINIMUM_COLOUR)

    def introduction(self, refusals=False, typing=None, minimum=None, snapshot=None):
        model = self.model
        self.introduction_screen()
        if refusals:
            self.answer(MINIMUM_PROMPT, [(["abc"], "abc", 3)], "the introduction, then a minimum that is no number",
                        snapshot)
            snapshot = "refusals"
            model.refuse()
            self.answer(MINIMUM_PROMPT, [(["40000"], "40000", 5)],
                        "\"abc\" refused with \"Redo from start\" alone, then a minimum out of range")
            model.refuse("Overflow")
            what = "\"40000\" refused with \"Overflow\", then the minimum"
        else:
            what = "the introduction, then the minimum"
        if typing is None:
            typing = [([str(minimum)], str(minimum), len(str(minimum)))]
        self.minimum = int(self.answer(MINIMUM_PROMPT, typing, what, snapshot))
        model.set_foreground(BRIGHT_WHITE)
        model.write_line("")

    def phrase_entry(self, typings, snapshot=None):
        """typings: for each phrase, the groups of keys and the phrase they
        give; with fewer than ten, the screen waits at the next prompt, whose
        colour is set in the model."""
        model = self.model
        model.clear_screen()
        for colour, text in PHRASE_HEADING:
            model.set_foreground(colour)
            model.write_line(text)
        for k, (typing, phrase) in enumerate(typings):
            self.answer(self.phrase_prompt(k + 1), typing, "the phrase entry screen, phrase %d" % (k + 1),
                        snapshot if k == 9 else None)
            self.phrases[k] = phrase
        if len(typings) < 10:
            self.phrase_prompt(len(typings) + 1)

    def phrase_prompt(self, number):
        """Sets the colour of phrase number's prompt in the model; gives the prompt."""
        colour, prompt = PHRASE_PROMPTS[number - 1]
        self.model.set_foreground(colour)
        return prompt

    def menu(self, number, snapshot=None):
        model = self.model
        model.clear_screen()
        for colour, text in MENU:
            model.set_foreground(colour)
            model.write_line(text)
        model.set_foreground(GREY)
        self.plain_answer(MENU_PROMPT, str(number), "the menu, choice %d" % number, snapshot)
        model.set_foreground(BRIGHT_WHITE)

    def screen_lines(self):
        """The one-phrase-per-line output; gives its (colour, phrase) lines."""
        lines = arrangement.screen_lines(self.random, SEED, self.minimum, self.phrases)
        self.model.clear_screen()
        for colour, phrase in lines:
            self.model.set_foreground(colour)
            self.model.write_line(phrase)
        return lines

    def screen_dividers(self):
        """The output with dividers; gives its (colour, phrase) phrases."""
        phrases = arrangement.screen_dividers(self.random, SEED, self.minimum, self.phrases)
        self.model.clear_screen()
        for colour, phrase in phrases:
            self.model.set_foreground(colour)
            self.model.write_text(phrase)
            self.model.set_foreground(GREY)
            self.model.write_text(" / ")
        self.model.write_line("")
        return phrases

    def repeat_prompts(self, first, second=None, what="the repeat prompts", snapshot=None):
        model = self.model
        model.write_line("")
        model.set_foreground(GREY)
        self.plain_answer(TRY_AGAIN, first, what + ", then \"try again\"", snapshot)
        model.set_foreground(BRIGHT_WHITE)
        if second is not None:
            model.set_foreground(GREY)
            self.plain_answer(NEW_VARIABLES, second, "%r, then \"with new variables\"" % first)
            model.set_foreground(BRIGHT_WHITE)

    # The end.

    def status_shown(self):
        """The exit status the shell echoed on the row where the program left
        the cursor, or below the program's notes."""
        text = self.terminal.text()[self.model.row - 1 + self.notes_after_end]
        return int(text[len("status="):]) if text.startswith("status=") else None

    def expect_normal_end(self):
        """Exit status 0, the last screen in place with the shell's output below, the settings put back."""
        terminal = self.terminal
        if not terminal.wait(lambda: read_file(self.path("after")), "%s: the program's end" % self.label):
            return
        row = self.model.row
        for note in terminal.text()[row - 1:row - 1 + self.notes_after_end]:
            check(note.startswith("quendrilvasteum: TERM") and note.endswith("ANSI sequences used"),
                  "%s: the line saying there is no terminfo entry, below the last screen (%r)" % (self.label, note))
        check(self.status_shown() == 0, "%s: exit status 0 on the row below the last screen" % self.label)
        check(terminal.text()[row + self.notes_after_end].startswith("$"),
              "%s: the shell's prompt follows" % self.label)
        differences = self.differences(last_row=row - 1)
        check(not differences, "%s: the last screen stays as it was" % self.label)
        for difference in differences:
            print("  " + difference)
        check(read_file(self.path("before")) == read_file(self.path("after")),
              "%s: stty -g the same before and after" % self.label)

    def program_pid(self):
        """The program: the child of faketime, whose pid the run script wrote."""
        parent = read_file(self.path("pid"))
        with open("/proc/%s/task/%s/children" % (parent, parent)) as f:
            return int(f.read().split()[0])


def run_whole_session(session):
    """The whole typed session: the introduction with two refused answers, ten
    phrases typed with editing keys, a one-phrase-per-line output, the same
    variables again with dividers, new variables, and the end. Gives the
    (colour, phrase) draws of the first two outputs; the screens are kept as
    the session's snapshots "introduction", "refusals", "phrase entry",
    "menu", "screen lines", "screen dividers" and "introduction again"."""
    session.start()
    # The minimum comes out as 4 (typed as 14, then Home and Del) only if
    # the outputs below draw their counts from 4.
    session.introduction(refusals=True, typing=MINIMUM_TYPING, snapshot="introduction")
    session.phrase_entry(PHRASE_TYPING, snapshot="phrase entry")

    session.menu(1, snapshot="menu")
    lines = session.screen_lines()
    session.repeat_prompts("y", "n", "one phrase per line, as the model draws it", snapshot="screen lines")

    session.menu(2)
    dividers = session.screen_dividers()
    session.repeat_prompts("yes", "yes", "the same variables: the output with dividers, as the model draws it",
                           snapshot="screen dividers")

    session.introduction(minimum=2, snapshot="introduction again")
    session.phrase_entry([([([p], p, len(p))] if p else [], p) for p in SECOND_PHRASES])
    session.menu(1)
    session.screen_lines()
    session.repeat_prompts("no", what="new variables: one phrase per line")
    session.expect_normal_end()
    return lines, dividers
