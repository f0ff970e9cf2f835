#!/usr/bin/env python3
"""The Windows console edition typed with key event records in a console
under Wine, checked cell by cell against the screen model of the Linux
terminal tests after every group of keys.

The whole session of the terminal test (two refused minimums, ten phrases
typed with the editing keys, both screen outputs, new variables, the end);
the cursor's shape following insert and overwrite mode; the break by Ctrl+C
("*Break*" right after the typed text, the key wait, exit code 0). After
every ending the console is as the program found it: the lines it showed
before, its buffer and window size, cursor and modes.

Usage: windows_typed_session_test.py PROGRAM.exe LAUNCHER.exe HELPER.exe [LINUX_PROGRAM]
"""

import sys

import typed_session as ts
import windows_session as ws
from checks import check, exit_status
from running import makers_notice
from tmux_terminal import Key

# The console's cursor sizes: its underline, and the lower half of the cell.
UNDERLINE, HALF_BLOCK = 25, 50


def check_whole_session(tools, notice):
    with ws.WindowsTypedSession(tools, notice, "Windows console 80x25") as session:
        lines, dividers = ts.run_whole_session(session)
        typed = [phrase for _, phrase in ts.PHRASE_TYPING]
        check({phrase for _, phrase in lines + dividers} == set(typed),
              "every phrase typed with the editing keys comes out in the outputs")


def check_cursor_shape_and_break(tools, notice):
    """At the minimum: the underline while typing over, the half block after
    Ins, the underline again after Left; then Ctrl+C with the cursor moved
    back: "*Break*" after the typed text, the key wait, and the end."""
    with ws.WindowsTypedSession(tools, notice, "cursor shape and the break") as session:
        session.start()
        session.introduction_screen()
        console = session.terminal
        session.type_line(ts.MINIMUM_PROMPT, [(["12"], "12", 2)], "the minimum")
        for keys, size, what in (([], UNDERLINE, "overwrite mode"), ([Key("IC")], HALF_BLOCK, "insert mode after Ins"),
                                 ([Key("Left")], UNDERLINE, "overwrite mode again after Left")):
            console.send(*keys)
            console.wait(lambda: console.state()["cursor_size"] == size and console.state()["cursor_shown"],
                         "the cursor in %s, %d%% of the cell" % (what, size))
        console.send(Key("Home"))
        console.ctrl_c()
        typed = ts.MINIMUM_PROMPT + "12"
        console.wait(lambda: console.text()[11:13] == [typed + "*Break*", "Hit any key to return to system"],
                     "\"*Break*\" right after the typed text, then the key wait")
        check(not console.state()["cursor_shown"], "the cursor hidden during the key wait")
        session.end_key_wait()


def main():
    tools = ws.Tools(sys.argv[1:])
    notice = makers_notice(tools.linux_program) if tools.linux_program else ws.windows_notice(tools)
    check_whole_session(tools, notice)
    check_cursor_shape_and_break(tools, notice)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
