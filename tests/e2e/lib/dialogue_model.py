"""The program's screens as they reach a redirected standard output."""

import arrangement_model as model
import screen_texts as texts

INTRODUCTION = texts.texts(texts.INTRODUCTION)  # None: the maker's notice, read from the program
MENU = texts.texts(texts.MENU)
PHRASE_PROMPTS = texts.texts(texts.PHRASE_PROMPTS)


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
        self.out.answer(texts.MINIMUM_PROMPT, typed)
        self.out.write_line("")
        self.minimum = minimum

    def phrase_entry(self, typed_and_taken):
        for line in texts.texts(texts.PHRASE_HEADING):
            self.out.write_line(line)
        for k, (typed, taken) in enumerate(typed_and_taken):
            self.out.answer(PHRASE_PROMPTS[k], typed)
            self.phrases[k] = taken

    def menu(self, typed):
        for line in MENU:
            self.out.write_line(line)
        self.out.answer(texts.MENU_PROMPT, typed)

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
        self.out.write_line(texts.RESULTS_WRITTEN)

    def repeat(self, first, second=None):
        self.out.write_line("")
        self.out.answer(texts.TRY_AGAIN, first)
        if second is not None:
            self.out.answer(texts.NEW_VARIABLES, second)
