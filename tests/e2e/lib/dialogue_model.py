"""The program's screens as they reach a redirected standard output."""

import arrangement_model as model

INTRODUCTION = [
    "quendrilvasteum",
    "===============",
    None,  # the maker's notice, read from the program
    "",
    "this program will ask you for ten phrases/lines to be randomly arranged.",
    "the number of lines in the end result is also randomly generated, ",
    "though you may specify the minimum number of lines arranged.  ",
    "keep in mind repetition will most likely occur with minimums > ten.",
    "after the results are output, you'll be given the opportunity to generate",
    "a new set of results using your previously input phrases, or using new ones.",
    "",
]

MENU = [
    "output method",
    "=============",
    "1) screen (with carriage returns)",
    "2) screen (with / dividers)",
    "3) printer",
    "4) file (c:\\results.txt)",
    "",
]

PHRASE_PROMPTS = [" 1: ", " 2: ", " 3: ", " 4: ", " 5: ", " 6: ", " 7: ", " 8: ", " 9: ", "10: "]


class Session:
    """Follows a session of answers and builds the expected output bytes and
    results-file bytes, with the random source of the program."""

    def __init__(self, out, notice, seed):
        self.out = out
        self.notice = notice
        self.seed = seed
        self.random = model.RandomSource()
        self.results = bytearray()
        self.minimum = 0
        self.phrases = [''] * 10

    def introduction(self, typed, minimum):
        for line in INTRODUCTION:
            self.out.write_line(self.notice if line is None else line)
        self.out.answer("how few lines are acceptable? ", typed)
        self.out.write_line("")
        self.minimum = minimum

    def phrase_entry(self, typed_and_taken):
        self.out.write_line("feel free to leave any of these blank")
        self.out.write_line("====================================")
        self.out.write_line("")
        for k, (typed, taken) in enumerate(typed_and_taken):
            self.out.answer(PHRASE_PROMPTS[k], typed)
            self.phrases[k] = taken

    def menu(self, typed):
        for line in MENU:
            self.out.write_line(line)
        self.out.answer("choose output method: ", typed)

    def screen_lines(self):
        for _colour, phrase in model.screen_lines(self.random, self.seed, self.minimum, self.phrases):
            self.out.write_line(phrase)

    def screen_dividers(self):
        for _colour, phrase in model.screen_dividers(self.random, self.seed, self.minimum, self.phrases):
            self.out.write_text(phrase)
            self.out.write_text(" / ")
        self.out.write_line("")

    def results_file(self):
        for phrase in model.plain_lines(self.random, self.seed, self.minimum, self.phrases):
            self.results += phrase.encode('latin-1') + b'\r\n'
        self.results += b'-' * 51 + b'\r\n'
        self.out.write_line("results written to file c:\\results.txt")

    def repeat(self, first, second=None):
        self.out.write_line("")
        self.out.answer("try again? (y/n) ", first)
        if second is not None:
            self.out.answer("with new variables? (y/n) ", second)
