#!/usr/bin/env bash
# --help and --version answer on standard output with status 0; any other
# argument gets one line on standard error and status 2.
set -uo pipefail
bin=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" --help </dev/null 2>/dev/null); rc=$?
[ $rc -eq 0 ] || fail "--help status $rc"
grep -q QUENDRILVASTEUM_DRIVE_C <<<"$out" || fail "--help names no drive C variable"
grep -q QUENDRILVASTEUM_PRINTER <<<"$out" || fail "--help names no printer variable"
# What surprises people used to Linux line editors and files.
for fact in 'Ins or Ctrl+R' 'Hit any key to return to system' 'kill -TSTP' \
    'results.txt in the drive C directory' 'iconv -f CP437' 'kill -INT' 'no terminal at all' \
    'status 130' 'print command failed'; do
    grep -qF -- "$fact" <<<"$out" || fail "--help does not say '$fact'"
done

out=$("$bin" --version </dev/null 2>/dev/null); rc=$?
[ $rc -eq 0 ] || fail "--version status $rc"
grep -Eq '^quendrilvasteum [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version says '$out'"

for argument in --frobnicate x "--help --version"; do
    # shellcheck disable=SC2086 # "--help --version" is given as two arguments
    err=$("$bin" $argument </dev/null 2>&1 >/dev/null); rc=$?
    [ $rc -eq 2 ] || fail "'$argument' status $rc"
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "'$argument' says more than one line: $err"
done
echo "command line: ok"
