#!/usr/bin/env bash
# Builds the WebAssembly program with emscripten into build-web/: the page in
# build-web/page and the unit tests for node. Usage: web/build.sh [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's tools load acorn, which Debian's node-acorn puts in
# /usr/share/nodejs; Debian's node looks there by itself, other builds of
# node only when told.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten comes with its system libraries built, in a cache that
# it only reads (FROZEN_CACHE): a build needs no network and no write access
# there, so any user can build, and builds side by side share it.
emcmake cmake -S web -B build-web >/dev/null
if [ $# -eq 0 ]; then
    cmake --build build-web -j "$(nproc)" >/dev/null
else
    for target in "$@"; do cmake --build build-web -j "$(nproc)" --target "$target" >/dev/null; done
fi
