#!/usr/bin/env bash
# The layer check on a scratch copy of the sources: the tree as it stands
# passes, and each include planted against the layers (a row below) makes it
# fail, naming the file; an include that keeps to the layers still passes.
# A check's second argument is a command evaluated when it runs, in single
# quotes so that it expands then:
# shellcheck disable=SC2016
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-layers-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
check() {
    if ! eval "$2"; then
        echo "FAIL: $1"
        failures=$((failures + 1))
    fi
}

# Fresh copy of the sources with one line added to a file; runs the check on it.
run_with() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree"
    cp -r "$here/src" "$scratch/tree/src"
    [ -z "$1" ] || printf '%s\n' "$2" >>"$scratch/tree/src/$1"
    "$here/scripts/check_layers.sh" "$scratch/tree" >"$scratch/out" 2>&1
}

check "the tree as it stands passes" 'run_with "" ""'

# file | planted line | whether the check must fail
cases=(
    'dialogue/screen_flow.cpp|#include "platform/linux/devices/linux_clock.h"|fail'
    'dialogue/program.cpp|#include "platform/platform.h"|fail'
    'arrangement/screen_listings.cpp|#include "platform/display_memory.h"|fail'
    'arrangement/arrangement_generator.h|#include "dialogue/screens.h"|fail'
    'console/console.cpp|#include "arrangement/arrangement_generator.h"|fail'
    'console/line_editor.cpp|#include "arrangement/variables.h"|fail'
    'console/console.cpp|#include "platform/linux/screen/terminal_renderer.h"|fail'
    'platform/display_memory.cpp|#include "console/console.h"|fail'
    'platform/key_decoder.cpp|#include "platform/linux/terminfo_keys.h"|fail'
    'console/console.cpp|#include <unistd.h>|fail'
    'platform/display_memory.cpp|#include <termios.h>|fail'
    'dialogue/program.cpp|#  include <sys/ioctl.h>|fail'
    'arrangement/results_file.cpp|#include <term.h>|fail'
    'console/console.cpp|#include "platform/windows/windows_platform.h"|fail'
    'platform/web/devices/page_clock.cpp|#include "platform/windows/devices/windows_clock.h"|fail'
    'console/console.cpp|#include <windows.h>|fail'
    'platform/linux/devices/linux_clock.cpp|#include <Windows.h>|fail'
    'platform/windows/devices/windows_clock.cpp|#include <unistd.h>|fail'
    'main.cpp|#include <conio.h>|fail'
    'console/console.cpp|#include "platform/display_memory.h"|pass'
    'arrangement/results_file.cpp|#include "arrangement/variables.h"|pass'
    'arrangement/results_file.cpp|#include "platform/keyboard.h"|fail'
    'dialogue/program.cpp|#include "platform/keyboard.h"|fail'
    'platform/linux/devices/linux_clock.cpp|#include <unistd.h>|pass'
    'platform/windows/devices/windows_clock.cpp|#include <windows.h>|pass'
    'platform/windows/keys/key_records.cpp|#include "platform/windows/keys/key_records.h"|pass'
    'console/console.cpp|#include <csignal>|pass'
)
for row in "${cases[@]}"; do
    IFS='|' read -r file line expected <<<"$row"
    if run_with "$file" "$line"; then outcome=pass; else outcome=fail; fi
    check "$file with $line: expected $expected, got $outcome" '[ "$outcome" = "$expected" ]'
    if [ "$expected" = fail ]; then
        check "$file with $line: the failure names the file" 'grep -q "^$file:" "$scratch/out"'
    fi
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
