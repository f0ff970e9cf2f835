"""A tmux pane for a test of the built program: an interactive shell in a
work directory that holds the program's own copy, ./qv (so that its process
can be found by its path), and an empty drive C folder, drive_c."""

import os
import shutil

import cleanup
import running
from tmux_terminal import Terminal

# Drive C, the printer and the time zone, as the program's settings in the work directory.
DEVICES = "QUENDRILVASTEUM_DRIVE_C=drive_c QUENDRILVASTEUM_PRINTER=lpt1 TZ=UTC"


class ProgramPane(cleanup.Session):
    def __init__(self, work, binary):
        self.work = work
        self.program = os.path.join(work, "qv")
        shutil.copy(binary, self.program)
        os.mkdir(os.path.join(work, "drive_c"))
        self.terminal = Terminal(work)
        self.raw = os.path.join(work, "raw")

    def record(self):
        """Every byte written on the pane from now on, kept in the file raw."""
        self.terminal.tmux("pipe-pane", "-O", "cat >>%s" % self.raw)

    def export_devices(self):
        """The devices set in the shell's environment, for every command after."""
        self.terminal.type("export " + DEVICES)

    def pid(self):
        """The running program, found by its own copy of the binary."""
        return running.pid_of_copy(self.program)

    def close(self):
        self.terminal.close()
