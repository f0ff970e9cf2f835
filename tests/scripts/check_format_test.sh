#!/usr/bin/env bash
# The format check on a scratch repository with the project's .clang-format:
# formatted sources pass; a source laid out otherwise makes it fail, naming
# that file and no other.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-format-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

cd "$scratch"
git init -q .
cp "$here/.clang-format" .
mkdir -p src
printf '#pragma once\n\nint answer();\n' >src/formatted.h
printf 'int answer() { return 42; }\n' >src/formatted.cpp
git add -A

"$here/scripts/check_format.sh" "$scratch" >out 2>&1 || fail "formatted sources are refused: $(cat out)"

printf 'int  answer( ) {return 42;}\n' >src/formatted.cpp
printf 'int other();\n' >src/untracked_ignored.txt
if "$here/scripts/check_format.sh" "$scratch" >out 2>&1; then
    fail "a source laid out otherwise passes"
fi
grep -q 'src/formatted.cpp' out || fail "the unformatted file is not named: $(cat out)"
if grep -q 'src/formatted.h' out; then fail "a formatted file is named"; fi

[ "$failures" -eq 0 ] && echo "check_format_test: every case holds"
exit "$failures"
