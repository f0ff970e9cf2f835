#!/usr/bin/env bash
# Runs the Windows build's tests (windows/build.sh builds them) under Wine,
# in a Wine prefix of the tests' own in build-windows. Its wineserver is
# started first and kept running (wineserver -p), so that no test program
# waits the 2 s in which Wine's background processes close their output,
# and it is stopped after the tests, whatever their outcome.
#   windows/test.sh [ctest option...]
set -euo pipefail
cd "$(dirname "$0")/.."
export QV_WINE_PREFIX=$PWD/build-windows/wine-prefix
export WINEPREFIX=$QV_WINE_PREFIX WINEDEBUG=-all
stop_wineserver() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
trap stop_wineserver EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # A new prefix, made once; wine.sh opens no window and puts nothing on the desktop.
    windows/wine.sh wineboot -i >/dev/null 2>&1
    wineserver -w
fi
wineserver -p 2>/dev/null || true  # one left running for this prefix serves as well
# Wine's background processes (services, devices, the desktop) start with
# the first program and stay with the server; started here, they keep no
# test's output open.
windows/wine.sh cmd.exe /c exit </dev/null >/dev/null 2>&1
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "$(nproc)" "$@"
