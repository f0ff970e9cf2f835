"""What the program writes to a redirected standard output, built from its
texts: CR LF line ends, and a line end before a text that does not fit in
what is left of 80 columns."""

from fit_rule import FitRule


class RedirectedOutput(FitRule):
    def __init__(self, width=80):
        self.width = width
        self.column = 1
        self.bytes = bytearray()

    def _emit(self, data):
        self.bytes += data if isinstance(data, (bytes, bytearray)) else data.encode('latin-1')

    def line_end(self):
        self._emit(b'\r\n')
        self.column = 1

    def write_without_fit(self, text):
        self._emit(text)
        self.column += len(text)

    def answer(self, prompt, typed):
        """A prompt, the typed line echoed after it, and the line end."""
        self.write_without_fit(prompt)
        self.write_without_fit(typed)
        self.line_end()
