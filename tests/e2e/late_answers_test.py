#!/usr/bin/env python3
"""Terminal answers that come late, cut, long or malformed, through a
pseudo-terminal between tmux and the program (answer_proxy).

In tmux the program asks the terminal its name at start (tmux's terminal
types lack "bce"); tmux answers with its name and its device attributes.
The proxy hands that reply on cut after 7 bytes with its rest 1.5 s later,
with a name of 300 characters, with device attributes of 200 parameters,
or after a cursor colour answer that holds a control sequence. In each
case, once the whole reply has reached the program, the minimum prompt
must still be empty (no byte of an answer typed), and a key typed then
must be the first thing in the line. The program then ends by the break
with the exit status 0.
"""

import os
import shlex
import sys
import time

import cleanup
import running
import screen_texts as texts
from checks import check, exit_status
from tmux_terminal import Key, Terminal, read_file

PROXY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib", "answer_proxy.py")
MODES = ["cut", "long-name", "long-da1", "osc12"]
PROMPT = texts.MINIMUM_PROMPT


def prompt_row(terminal):
    return next((row for row in terminal.text() if row.startswith(PROMPT.rstrip())), None)


def run_mode(binary, mode):
    label = "answers %s" % mode
    with cleanup.temporary_directory(prefix="qv-answers-") as workdir:
        os.makedirs(os.path.join(workdir, "drive_c"))
        with Terminal(workdir) as terminal:
            env = running.program_environment(os.path.join(workdir, "drive_c"))
            settings = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in env.items()
                                if k.startswith(("QUENDRILVASTEUM_", "TZ")))
            log = os.path.join(workdir, "log")
            terminal.type("python3 %s %s %s -- env -u COLORTERM %s %s; echo status=$?"
                          % (shlex.quote(PROXY), mode, shlex.quote(log), settings, shlex.quote(binary)))
            if not check(terminal.poll(lambda: "answered" in read_file(log), 15),
                         label + ": the program asked, and the whole reply went on to it (%r)" % read_file(log)):
                return
            # Time for the program to read what came; whatever it typed would show by then.
            time.sleep(0.5)
            check(terminal.wait(lambda: prompt_row(terminal) is not None, "the minimum prompt"), label + ": prompt")
            check(prompt_row(terminal) == PROMPT.rstrip(),
                  label + ": nothing typed at the minimum prompt (%r)" % prompt_row(terminal))
            terminal.send("7")
            check(terminal.poll(lambda: prompt_row(terminal) == PROMPT + "7", 5),
                  label + ": a key typed then is the line's first (%r)" % prompt_row(terminal))
            terminal.send(Key("C-c"))
            terminal.poll(lambda: any("*Break*" in row for row in terminal.text()), 5)
            terminal.send("x")
            check(terminal.poll(lambda: "status=0" in terminal.text(), 10),
                  label + ": the program ends by the break with status 0")


def main():
    binary = os.path.abspath(sys.argv[1])
    for mode in MODES:
        run_mode(binary, mode)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
