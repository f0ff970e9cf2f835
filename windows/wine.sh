#!/usr/bin/env bash
# Runs a Windows program under Wine in the tests' own Wine prefix (never the
# user's ~/.wine), with Wine's own messages off. The Windows build's CTest
# runs every test program through this (CMAKE_CROSSCOMPILING_EMULATOR).
#   windows/wine.sh PROGRAM.exe [ARG...]
# QV_WINE_PREFIX names the prefix (windows/test.sh sets it); by default it
# is wine-prefix in build-windows. A wineserver kept running for the prefix
# (wineserver -p, as windows/test.sh starts it) saves every program the 2 s
# in which Wine's background processes otherwise close.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${QV_WINE_PREFIX:-$here/build-windows/wine-prefix}
export WINEDEBUG=-all
# No window, no desktop integration: nothing here has a display.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
unset DISPLAY WAYLAND_DISPLAY
# Wine maps a page of its own at the fixed address 7FFE0000h in every
# program. With the address space randomized, the heap of Wine's loader
# starts anywhere in the gigabyte above the loader and, about once in several
# thousand starts, covers that address: the program then never runs, and wine
# exits with 1 and no word (Wine's messages are off). Started without
# randomization, the heap follows the loader and the address is always free.
# Where the personality cannot be set (some containers forbid it), wine
# starts as it is.
if setarch -R true 2>/dev/null; then
    exec setarch -R wine "$@"
fi
exec wine "$@"
