"""The program's screens as the user sees them: each line's colour (the
program's colour number) and text, and the prompts. This is the one copy the
tests hold; the models of the screen and of a redirected standard output, and
the checks of what a terminal shows, all read it."""

BRIGHT_WHITE, WHITE, GREY = 15, 7, 8

# None stands for the maker's notice, which the tests read from the program.
INTRODUCTION = [
    (15, "quendrilvasteum"),
    (7, "==============="),
    (8, None),
    (8, ""),
    (4, "this program will ask you for ten phrases/lines to be randomly arranged."),
    (6, "the number of lines in the end result is also randomly generated, "),
    (14, "though you may specify the minimum number of lines arranged.  "),
    (2, "keep in mind repetition will most likely occur with minimums > ten."),
    (3, "after the results are output, you'll be given the opportunity to generate"),
    (1, "a new set of results using your previously input phrases, or using new ones."),
    (1, ""),
]
MINIMUM_PROMPT = "how few lines are acceptable? "
MINIMUM_COLOUR = 5

PHRASE_HEADING = [(15, "feel free to leave any of these blank"), (7, "===================================="), (7, "")]
PHRASE_PROMPTS = [(8, " 1: "), (7, " 2: "), (15, " 3: "), (7, " 4: "), (8, " 5: "),
                  (7, " 6: "), (15, " 7: "), (7, " 8: "), (8, " 9: "), (7, "10: ")]

MENU = [(15, "output method"), (15, "============="), (7, "1) screen (with carriage returns)"),
        (8, "2) screen (with / dividers)"), (7, "3) printer"), (15, "4) file (c:\\results.txt)"), (15, "")]
MENU_PROMPT = "choose output method: "
MENU_COLOUR = GREY

RESULTS_WRITTEN = "results written to file c:\\results.txt"

TRY_AGAIN = "try again? (y/n) "
NEW_VARIABLES = "with new variables? (y/n) "

REDO_FROM_START = "Redo from start"


def texts(lines):
    """The texts alone of (colour, text) lines."""
    return [text for _colour, text in lines]
