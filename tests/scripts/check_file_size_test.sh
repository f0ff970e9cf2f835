#!/usr/bin/env bash
# The file-size check on a scratch tree: files of up to 400 lines pass, in any
# folder; one of 401 lines makes it fail, naming that file and no other.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-file-size-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}
lines() { seq "$1" | sed 's/^/\/\/ /'; }

mkdir -p "$scratch/src/platform/linux/screen"
lines 400 >"$scratch/src/platform/linux/screen/full.cpp"
lines 3 >"$scratch/src/short.h"
"$here/scripts/check_file_size.sh" "$scratch" >"$scratch/out" 2>&1 || fail "files of 400 lines are refused: $(cat "$scratch/out")"

lines 401 >"$scratch/src/platform/linux/screen/long.cpp"
if "$here/scripts/check_file_size.sh" "$scratch" >"$scratch/out" 2>&1; then
    fail "a file of 401 lines passes"
fi
grep -q 'platform/linux/screen/long.cpp (401 lines)' "$scratch/out" || fail "the long file is not named: $(cat "$scratch/out")"
if grep -q 'full.cpp' "$scratch/out"; then fail "a file of 400 lines is named"; fi

[ "$failures" -eq 0 ] && echo "check_file_size_test: every case holds"
exit "$failures"
