"""The console's fit rule, shared by the models of the screen and of a
redirected standard output: a text that does not fit in what is left of a row
already begun starts on a fresh one. A model gives line_end and
write_without_fit and keeps the column. A redirected output's column is never
broken at the width, so it can run past it; every text but an empty one then
starts on a fresh line."""


class FitRule:
    def write_text(self, text):
        if text and self.column > 1 and len(text) > self.width - self.column + 1:
            self.line_end()
        self.write_without_fit(text)

    def write_line(self, text):
        self.write_text(text)
        self.line_end()
