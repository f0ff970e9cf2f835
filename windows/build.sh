#!/usr/bin/env bash
# Builds the program for the Windows console with MinGW-w64 into
# build-windows/: quendrilvasteum.exe, and its tests.
#   windows/build.sh [target...]        (default: everything)
# QUENDRILVASTEUM_WERROR=ON makes warnings errors, as ./scripts/test does
# (OFF undoes it; unset, the build keeps what it had).
set -euo pipefail
cd "$(dirname "$0")/.."
options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake")
[ -z "${QUENDRILVASTEUM_WERROR:-}" ] || options+=(-DQUENDRILVASTEUM_WERROR="$QUENDRILVASTEUM_WERROR")
cmake -S windows -B build-windows "${options[@]}" >/dev/null
if [ $# -eq 0 ]; then
    cmake --build build-windows -j "$(nproc)" >/dev/null
else
    for target in "$@"; do cmake --build build-windows -j "$(nproc)" --target "$target" >/dev/null; done
fi
