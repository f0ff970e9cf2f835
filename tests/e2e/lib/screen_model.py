"""An independent model of the program's screen, for checking what a real
terminal shows: a W x H grid of (character, colour) cells, the cursor with
its past-the-end column, the foreground, and the scroll area of rows 1 to
H - 1 (row H is never scrolled).

The operations are the console's: clear the screen, set the foreground,
write a text (with the rule that a text that does not fit in what is left of
the row starts on the next one), end a line (scrolling at the bottom of the
scroll area), and a prompted answer: the prompt as it stands, the typed line
after it, the line end. A line being typed is shown with show_edit, which
keeps the line's first cell as the editor does.
"""

import copy

from fit_rule import FitRule
from screen_texts import REDO_FROM_START

BLANK = " "


class ScreenModel(FitRule):
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rows = [[(BLANK, 7)] * width for _ in range(height)]
        self.row = 1
        self.column = 1
        self.foreground = 7
        self.scrolls = 0  # scrolls of the scroll area so far
        self._edit = None

    def copy(self):
        return copy.deepcopy(self)

    def cell(self, row, column):
        return self.rows[row - 1][column - 1]

    def text(self, row):
        return "".join(c for c, _ in self.rows[row - 1]).rstrip()

    def clear_screen(self):
        self.rows = [[(BLANK, self.foreground)] * self.width for _ in range(self.height)]
        self.row = self.column = 1

    def set_foreground(self, colour):
        self.foreground = colour

    def line_end(self):
        self.column = 1
        if self.row == self.height - 1:
            del self.rows[0]
            self.rows.insert(self.height - 2, [(BLANK, self.foreground)] * self.width)
            self.scrolls += 1
        else:
            self.row += 1

    def _put(self, character):
        if self.column == self.width + 1:
            self.line_end()
        self.rows[self.row - 1][self.column - 1] = (character, self.foreground)
        self.column += 1

    def write_without_fit(self, text):
        for character in text:
            self._put(character)

    # The line editor: the line starts where the cursor stands after the
    # prompt (column 1 of the next row when the prompt ended in the last
    # column), and the cursor never waits past the end of a row.

    def begin_edit(self):
        if self.column == self.width + 1:
            self.line_end()
        self._edit = {"row": self.row, "column": self.column, "scrolls": self.scrolls, "shown": 0}

    def _edit_place(self, index):
        """The cell of the line's character index, scrolling as the editor does."""
        edit = self._edit
        offset = edit["column"] - 1 + index
        row = edit["row"] - (self.scrolls - edit["scrolls"]) + offset // self.width
        while row > self.height - 1:
            self.row = self.height - 1
            self.line_end()
            row -= 1
        return row, offset % self.width + 1

    def show_edit(self, text, index):
        """The line as typed so far, with the cursor on character index."""
        shown = self._edit["shown"]
        for i in range(max(len(text), shown)):
            row, column = self._edit_place(i)
            self.rows[row - 1][column - 1] = (text[i] if i < len(text) else BLANK, self.foreground)
        self._edit["shown"] = len(text)
        self.row, self.column = self._edit_place(index)

    def edit_cursor(self):
        return self.row, self.column

    def end_edit(self):
        """Enter: the line end after the line (the cursor stands on the line's last character's next cell)."""
        self._edit = None
        self.line_end()

    def ask(self, prompt, typed):
        """A prompt answered by typing the line and Enter at its end."""
        self.write_without_fit(prompt)
        self.begin_edit()
        self.show_edit(typed, len(typed))
        self.end_edit()

    def refuse(self, message=None):
        """A refused answer: a blank row, the message when there is one, "Redo from start"."""
        self.line_end()
        if message:
            self.write_line(message)
        self.write_line(REDO_FROM_START)
