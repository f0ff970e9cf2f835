#!/usr/bin/env bash
# The format check on a scratch repository with the project's .clang-format:
# formatted sources pass; a source laid out otherwise, tracked or new, makes it
# fail, naming that file and no other; an ignored file does not count; outside
# a git work tree it fails.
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

git checkout -q -- src/formatted.cpp
printf 'int  other( ) {return 1;}\n' >src/new_file.cpp
if "$here/scripts/check_format.sh" "$scratch" >out 2>&1; then
    fail "a new source laid out otherwise passes"
fi
grep -q 'src/new_file.cpp' out || fail "the new unformatted file is not named: $(cat out)"
printf 'new_file.cpp\n' >src/.gitignore
"$here/scripts/check_format.sh" "$scratch" >out 2>&1 || fail "an ignored source is checked: $(cat out)"

mkdir -p "$scratch/plain/src"
cp .clang-format src/formatted.h "$scratch/plain/src/"
if GIT_CEILING_DIRECTORIES="$scratch" "$here/scripts/check_format.sh" "$scratch/plain" >out 2>&1; then
    fail "a tree outside git passes"
fi

[ "$failures" -eq 0 ] && echo "check_format_test: every case holds"
exit "$failures"
