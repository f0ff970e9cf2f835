#!/usr/bin/env bash
# The Windows console edition's benchmarks, built with MinGW-w64 in
# build-windows and run under Wine (in the tests' prefix, its wineserver
# kept running meanwhile): the 32,768-line listing in a console (started in
# one with no window by console_launcher) against one WriteConsoleOutputW
# call a screenful, and the 32,768-line results file against a loop of the
# same calls. Prints the ratios. (The argument of the other benchmarks, the
# Linux build directory, is not used.)
# Usage: bench/windows_console.sh [ignored]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages "${WINDOWS_PACKAGES[@]}"
./windows/build.sh console_listing_bench windows_results_file_bench console_launcher
export QV_WINE_PREFIX=$PWD/build-windows/wine-prefix
export WINEPREFIX=$QV_WINE_PREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT
[ -f "$WINEPREFIX/system.reg" ] || { windows/wine.sh wineboot -i >/dev/null 2>&1; wineserver -w; }
wineserver -p 2>/dev/null || true
windows/wine.sh cmd.exe /c exit </dev/null >/dev/null 2>&1
measured=$(mktemp)
trap 'rm -f "$measured"; wineserver -k 2>/dev/null || true' EXIT
windows/wine.sh build-windows/console_launcher.exe build-windows/console_listing_bench.exe \
    "Z:${measured//\//\\}" </dev/null >/dev/null
cat "$measured"
windows/wine.sh build-windows/windows_results_file_bench.exe </dev/null
