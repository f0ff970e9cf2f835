"""What a person sees of a tmux terminal: its screen as shown by a tmux client
attached to it, read from a second tmux in which that client runs.

capture-pane of the terminal itself lists only the cells that were written,
not the ones the terminal filled in the current background when it erased
or scrolled, so their colour shows only this way: the attached client paints
every cell it shows into the second tmux, whose terminal type (screen) makes
it write blanks as spaces in their colour.
"""

import shlex

from tmux_terminal import Terminal, text_of


def seen_screen(terminal):
    """The terminal's rows as cells (character, foreground, background), as
    an attached client shows them."""
    # One row more for the client's status line, so the window keeps its size.
    with Terminal(terminal.workdir, terminal.columns, terminal.rows + 1) as viewer:
        viewer.type("exec env -u TMUX -u TMUX_PANE tmux -S %s attach" % shlex.quote(terminal.socket))
        expected = terminal.text()
        viewer.wait(lambda: [text_of(row) for row in viewer.screen()[:terminal.rows]] == expected,
                    "the attached client's view of the terminal")
        return viewer.screen()[:terminal.rows]
