#!/usr/bin/env python3
"""The Windows console edition with redirected standard input and output,
under Wine, against the Linux edition given the same bytes at the same
frozen clock (the Linux edition under the C locale, where bytes pass
unchanged): standard output, the results file, the printout and the exit
code the same, byte for byte; also with a results file that no user may
write (immutable, which even root may not write to, as a read-only file is on
Windows for everyone), and with a standard input that cannot be read. Then
--help, --version and a wrong argument.

Usage: windows_redirected_test.py PROGRAM.exe LAUNCHER.exe HELPER.exe LINUX_PROGRAM
"""

import os
import subprocess
import sys

import cleanup
import windows_session as ws
from checks import check, exit_status
from running import run_program

CLOCK = "2026-12-22 13:45:30.25"

PHRASES = ["alpha", "", '"comma, inside"', "  padded  ",
           "a much longer phrase that takes up a good part of the row", "zeta", "eta", "theta", "iota", "kappa"]
# Bytes from 80h on, as code page 437 has them (\xb0 is a shade, \x82 an e with an acute accent).
HIGH_PHRASES = ["caf\x82", "\xb0\xb1\xb2", "", "\x9b\x9c", "", "", "", "", "", "\xe1"]


def lines(answers, end="\n"):
    return "".join(answer + end for answer in answers).encode("latin-1")


# (what, the bytes of standard input, whether a printer file is named)
CASES = [
    ("a whole session: dividers, the results file twice, one phrase per line",
     lines(["4"] + PHRASES + ["2", "y", "n", "4", "yes", "no", "4", "y", "n", "1", "n"]), False),
    ("lines ended by CR LF", lines(["3"] + PHRASES + ["1", "n"], "\r\n"), False),
    ("bytes from 80h on, in the output and the results file", lines(["2"] + HIGH_PHRASES + ["4", "y", "n", "1", "n"]),
     False),
    ("the printer: a file", lines(["5"] + PHRASES + ["3", "n"]), True),
    ("no printer named: Device unavailable", lines(["5"] + PHRASES + ["3", "n"]), None),
    ("the input ends early: Input past end of file", lines(["4", "alpha"]), False),
    ("a refused minimum, then Overflow", lines(["abc", "40000", "1"] + PHRASES + ["2", "n"]), False),
    ("Ctrl+C in the input: *Break*", b"4\nalpha\nbe\x03", False),
    ("a last line without its line end", lines(["1"] + PHRASES + ["1"]) + b"n", False),
]


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def check_same(tools, what, stdin, printer):
    with cleanup.temporary_directory() as linux_c, cleanup.temporary_directory() as windows_c:
        linux_printer = os.path.join(linux_c, "printout") if printer else None
        windows_printer = os.path.join(windows_c, "printout") if printer else None
        if printer is False:
            # Named, in a folder that does not exist: no printer on either.
            linux_printer = os.path.join(linux_c, "no-folder", "lpt1")
            windows_printer = os.path.join(windows_c, "no-folder", "lpt1")
        linux = run_program(tools.linux_program, stdin, linux_c, CLOCK, printer=linux_printer)
        windows = ws.run_windows_program(tools, stdin, windows_c, CLOCK, printer=windows_printer)
        check(windows.returncode == linux.returncode, "%s: exit code %d, the Linux edition's %d (stderr %r)" % (
            what, windows.returncode, linux.returncode, windows.stderr[-300:]))
        if not check(windows.stdout == linux.stdout, "%s: standard output the Linux edition's, byte for byte" % what):
            at = next((n for n, (a, b) in enumerate(zip(windows.stdout, linux.stdout)) if a != b),
                      min(len(windows.stdout), len(linux.stdout)))
            print("  first difference at byte %d:\n    Windows %r\n    Linux   %r" % (
                at, windows.stdout[max(0, at - 40):at + 40], linux.stdout[max(0, at - 40):at + 40]))
        check(read(os.path.join(windows_c, "results.txt")) == read(os.path.join(linux_c, "results.txt")),
              "%s: results.txt the Linux edition's, byte for byte" % what)
        if printer:
            printout = read(windows_printer)
            check(printout and printout == read(linux_printer), "%s: the printout the Linux edition's (%r)" % (
                what, printout[:200] if printout else printout))


def check_results_file_no_user_may_write(tools):
    stdin = lines(["3"] + PHRASES + ["4", "n"])
    with cleanup.temporary_directory() as linux_c, cleanup.temporary_directory() as windows_c:
        files = [os.path.join(folder, "results.txt") for folder in (linux_c, windows_c)]
        for path in files:
            with open(path, "wb") as f:
                f.write(b"kept\r\n")
        if subprocess.run(["chattr", "+i"] + files, capture_output=True).returncode != 0:
            print("skipped (no immutable files here): the results file that no user may write")
            return
        try:
            linux = run_program(tools.linux_program, stdin, linux_c, CLOCK)
            windows = ws.run_windows_program(tools, stdin, windows_c, CLOCK)
        finally:
            subprocess.run(["chattr", "-i"] + files)
        what = "a results file no user may write"
        check(windows.returncode == linux.returncode == 255, "%s: exit code %d, the Linux edition's %d" % (
            what, windows.returncode, linux.returncode))
        check(windows.stdout == linux.stdout, "%s: standard output the Linux edition's, byte for byte" % what)
        check(b"\r\nPath/File access error in module" in windows.stdout[-80:], "%s: Path/File access error (%r)" % (
            what, windows.stdout[-80:]))
        check(read(files[1]) == b"kept\r\n", "%s: the file is as it was" % what)


def write_only_stdin():
    os.dup2(os.open(os.devnull, os.O_WRONLY), 0)


def check_unreadable_stdin(tools):
    """Standard input that cannot be read (open for writing only) ends as the
    end of the input does, and standard error says why in the Linux edition's
    words; an empty one says nothing there."""
    for what, before, reason in (("empty", None, b""),
                                 ("open for writing only", write_only_stdin,
                                  b"quendrilvasteum: cannot read standard input: Bad file descriptor\n")):
        with cleanup.temporary_directory() as linux_c, cleanup.temporary_directory() as windows_c:
            linux = run_program(tools.linux_program, b"", linux_c, CLOCK, preexec_fn=before)
            windows = ws.run_windows_program(tools, b"", windows_c, CLOCK, preexec_fn=before)
            check(windows.returncode == linux.returncode == 255, "stdin %s: exit code %d, the Linux edition's %d" % (
                what, windows.returncode, linux.returncode))
            check(windows.stdout == linux.stdout and b"Input past end of file" in windows.stdout,
                  "stdin %s: standard output the Linux edition's (%r)" % (what, windows.stdout[-80:]))
            check(windows.stderr == linux.stderr == reason, "stdin %s: standard error %r, the Linux edition's %r" % (
                what, windows.stderr, linux.stderr))


def check_command_line(tools):
    with cleanup.temporary_directory() as drive_c:
        for arguments, code in ((["--help"], 0), (["--version"], 0), (["--what"], 2), (["a", "b"], 2)):
            command = ["faketime", "-f", CLOCK, ws.WINE_SCRIPT, tools.program] + arguments
            result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                                    env=ws.windows_environment(drive_c))
            check(result.returncode == code, "%s: exit code %d, expected %d" % (arguments, result.returncode, code))
            if arguments == ["--version"]:
                linux = subprocess.run([tools.linux_program, "--version"], capture_output=True)
                check(result.stdout == linux.stdout, "--version the Linux edition's (%r)" % result.stdout)
            if arguments == ["--help"]:
                check(result.stdout.startswith(b"quendrilvasteum - arranges ten phrases at random\n") and
                      b"QUENDRILVASTEUM_DRIVE_C" in result.stdout and b"%LOCALAPPDATA%" in result.stdout,
                      "--help says what the program is and where drive C is on Windows")
            if code == 2:
                check(result.stdout == b"" and b"takes no arguments" in result.stderr,
                      "%s: the short message on standard error alone" % arguments)


def main():
    tools = ws.Tools(sys.argv[1:])
    for what, stdin, printer in CASES:
        check_same(tools, what, stdin, printer)
    check_results_file_no_user_may_write(tools)
    check_unreadable_stdin(tools)
    check_command_line(tools)
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
