#!/usr/bin/env python3
"""Text piped in and out under a UTF-8 locale and under C, at a frozen clock.

Under C.UTF-8 a phrase piped in as UTF-8 is stored as its code page 437
bytes, as the same phrase typed at a UTF-8 terminal (tmux) is, and as its
code page 437 bytes piped in are (bytes that are not UTF-8 are taken as they
are); a character without a code page 437 byte, or whose byte is an editing
command (the musical note, the glyph of Enter), is a key without a use. The
redirected output is UTF-8, the bytes from 80h as their glyphs. Under C every
byte passes unchanged both ways. The results file always holds code page 437
bytes, and so does the printer: the same bytes whichever way the phrase came.
"""

import os
import shlex
import sys

import arrangement_model as model
import cleanup
import screen_texts as texts
from checks import check, exit_status
from dialogue_model import Session
from redirected_output import RedirectedOutput
from running import clean_faketime_leftovers, makers_notice, run_program
from tmux_terminal import Terminal, read_file

CLOCK = '2026-12-22 13:45:30.25'
SEED = model.clock_seconds(13, 45, 30, 25)
PHRASE = "caf\u00e9 \u2591\u2592\u2593 \u263a \u00df"  # as a UTF-8 terminal or file has it
CP437 = "caf\x82 \xb0\xb1\xb2 \x01 \xe1"  # its code page 437 bytes, one character a byte
WITHOUT_USE = "a\u266a\u20acb"  # the note and the euro are keys without a use


def answers(phrase):
    """The typed lines of a session that writes the phrase to the results file."""
    return ["2"] + [phrase] * 10 + ["4", "n"]


def piped(lines, encoding):
    return "".join(line + "\n" for line in lines).encode(encoding)


def expected(binary, stored):
    """The redirected output and the results file of the session, for the
    phrase stored as the bytes given (one character a byte)."""
    out = RedirectedOutput()
    session = Session(out, makers_notice(binary), SEED)
    session.introduction("2", 2)
    session.phrase_entry([(stored, stored)] * 10)
    session.menu("4")
    session.results_file()
    session.repeat("n")
    return bytes(out.bytes), bytes(session.results)


def as_utf8_text(data):
    """Bytes from 80h as their code page 437 characters in UTF-8, the rest as they are."""
    return "".join(chr(b) if b < 0x80 else bytes([b]).decode('cp437') for b in data).encode('utf-8')


def results_of(drive_c):
    with open(os.path.join(drive_c, 'results.txt'), 'rb') as f:
        return f.read()


def run_piped(binary, what, data, locale):
    with cleanup.temporary_directory() as drive_c:
        result = run_program(binary, data, drive_c, CLOCK, locale=locale)
        check(result.returncode == 0, what + ": exit status 0")
        return result.stdout, results_of(drive_c)


def valid_utf8(data):
    try:
        data.decode('utf-8')
        return True
    except UnicodeDecodeError:
        return False


def printed(stored):
    """What the printer gets from the session's printer listing: each phrase and CR LF."""
    phrases = model.plain_lines(model.RandomSource(), SEED, 2, [stored] * 10)
    return b"".join(phrase.encode('latin-1') + b"\r\n" for phrase in phrases)


def printed_under_utf8(binary):
    """The printer's bytes of the UTF-8 session piped under C.UTF-8 with the listing on the printer."""
    with cleanup.temporary_directory() as drive_c:
        printer = os.path.join(drive_c, 'lpt1')
        lines = ["3" if line == "4" else line for line in answers(PHRASE)]
        result = run_program(binary, piped(lines, 'utf-8'), drive_c, CLOCK, printer=printer, locale='C.UTF-8')
        check(result.returncode == 0, "printer under C.UTF-8: exit status 0")
        with open(printer, 'rb') as f:
            return f.read()


def typed_in_tmux(binary):
    """The results file of the session typed in tmux under C.UTF-8."""
    with cleanup.temporary_directory() as workdir:
        drive_c = os.path.join(workdir, 'drive_c')
        os.mkdir(drive_c)
        terminal = Terminal(workdir, environment={'TZ': 'UTC'})
        try:
            terminal.type("QUENDRILVASTEUM_DRIVE_C=%s faketime -f %s %s; echo status=$? >status"
                          % (shlex.quote(drive_c), shlex.quote(CLOCK), shlex.quote(os.path.abspath(binary))))
            terminal.wait(lambda: any(row.startswith(texts.MINIMUM_PROMPT.rstrip()) for row in terminal.text()),
                          "the first prompt")
            for line in answers(PHRASE):
                terminal.tmux("send-keys", "-l", "--", line)
                terminal.tmux("send-keys", "Enter")
            terminal.wait(lambda: read_file(os.path.join(workdir, 'status')), "the end of the typed session")
            check(read_file(os.path.join(workdir, 'status')) == "status=0", "typed: exit status 0")
            return results_of(drive_c)
        finally:
            terminal.close()
            clean_faketime_leftovers()


def main():
    binary = sys.argv[1]
    out_cp437, results_cp437 = expected(binary, CP437)
    check(results_cp437.count(CP437.encode('latin-1')) >= 2, "the model stores the phrase's code page 437 bytes")

    # Under C.UTF-8: UTF-8 piped, code page 437 bytes piped, typed at the terminal.
    for what, data in (("UTF-8 piped", piped(answers(PHRASE), 'utf-8')),
                       ("code page 437 piped", piped(answers(CP437), 'latin-1'))):
        what += " under C.UTF-8"
        out, results = run_piped(binary, what, data, 'C.UTF-8')
        check(results == results_cp437, what + ": results.txt holds the code page 437 bytes")
        check(valid_utf8(out), what + ": the output is valid UTF-8")
        check(out == as_utf8_text(out_cp437), what + ": the output is the session's bytes, from 80h in UTF-8")
    check(typed_in_tmux(binary) == results_cp437, "typed in tmux under C.UTF-8: the same results.txt")

    check(printed_under_utf8(binary) == printed(CP437), "printer under C.UTF-8: code page 437 bytes")

    out, results = run_piped(binary, "without a use", piped(answers(WITHOUT_USE), 'utf-8'), 'C.UTF-8')
    check(results == expected(binary, "ab")[1], "under C.UTF-8: the note and the euro are not stored")
    check(valid_utf8(out), "without a use: the output is valid UTF-8")

    # Under C: every byte unchanged both ways.
    out, results = run_piped(binary, "code page 437 under C", piped(answers(CP437), 'latin-1'), 'C')
    check(out == out_cp437 and results == results_cp437, "code page 437 under C: the bytes unchanged")
    raw = PHRASE.encode('utf-8').decode('latin-1')
    out_raw, results_raw = expected(binary, raw)
    out, results = run_piped(binary, "UTF-8 under C", piped(answers(PHRASE), 'utf-8'), 'C')
    check(out == out_raw and results == results_raw, "UTF-8 under C: the bytes unchanged")
    return exit_status()


if __name__ == '__main__':
    sys.exit(main())
