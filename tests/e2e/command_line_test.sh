#!/usr/bin/env bash
# --help and --version answer on standard output with status 0; any other
# argument gets one line on standard error and status 2. --help is short and
# points to the manual page, and what it says the manual page says too.
set -uo pipefail
bin=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" --help </dev/null 2>/dev/null); rc=$?
[ $rc -eq 0 ] || fail "--help status $rc"
[ "$(wc -l <<<"$out")" -le 24 ] || fail "--help is more than a screen: $(wc -l <<<"$out") lines"
grep -qF 'man quendrilvasteum' <<<"$out" || fail "--help does not point to the manual page"

# Both as one line of single blanks, so that a fact broken over lines is found.
help=$(tr -s ' \t\n' '   ' <<<"$out")
manual=$(MANWIDTH=80 man -l "$here/doc/quendrilvasteum.1" 2>/dev/null | tr -s ' \t\n' '   ')
# shellcheck disable=SC2016 # the variable's name as the texts write it
for fact in 'QUENDRILVASTEUM_DRIVE_C' 'QUENDRILVASTEUM_PRINTER' '$XDG_DATA_HOME/quendrilvasteum/drive_c' \
    '/dev/lp0' 'Ins or Ctrl+R' '*Break*' 'c:\results.txt' 'print command'; do
    grep -qF -- "$fact" <<<"$help" || fail "--help does not say '$fact'"
    grep -qF -- "$fact" <<<"$manual" || fail "--help says '$fact', the manual page does not"
done
# Every exit status --help names is one of the manual page's.
statuses=$(MANWIDTH=80 man -l "$here/doc/quendrilvasteum.1" 2>/dev/null |
    sed -n '/^EXIT STATUS/,/^[A-Z]/p' | grep -Eo '^ +[0-9]+ ' | tr -d ' ' | sort -n | tr '\n' ' ')
said=$(grep -A3 '^exit status:' <<<"$out" | grep -Eo '(^| )[0-9]+ (at|when|for)' | grep -Eo '[0-9]+' |
    sort -n | tr '\n' ' ')
[[ -n "$said" && "$said" == "$statuses" ]] ||
    fail "--help names exit statuses '$said', the manual page '$statuses'"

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
