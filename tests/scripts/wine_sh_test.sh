#!/usr/bin/env bash
# windows/wine.sh with a stand-in for wine on PATH, which reports the
# personality it was started with, its arguments and its prefix, and exits
# with the status it is told: wine starts with the address space not
# randomized (else a program now and then fails to start), the arguments
# and the exit status pass unchanged, the prefix is the tests' own or
# QV_WINE_PREFIX; where the personality cannot be set, wine starts all the
# same.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wine-sh-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

mkdir "$scratch/bin" "$scratch/refusing"
cat >"$scratch/bin/wine" <<'EOF'
#!/usr/bin/env bash
echo "personality $(cat /proc/self/personality)"
echo "prefix $WINEPREFIX"
for argument in "$@"; do echo "argument <$argument>"; done
exit "${STAND_IN_STATUS:-0}"
EOF
# A setarch that cannot set the personality, as where the system forbids it.
cat >"$scratch/refusing/setarch" <<'EOF'
#!/bin/sh
echo "setarch: failed to set personality to x86_64: Operation not permitted" >&2
exit 1
EOF
chmod +x "$scratch/bin/wine" "$scratch/refusing/setarch"

arguments=(program.exe "two words" "" '*' --gtest_filter=A.B)
expected_arguments=$(printf 'argument <%s>\n' "${arguments[@]}")
no_randomize=0x0040000
run() { env "$@" "$here/windows/wine.sh" "${arguments[@]}" 2>"$scratch/err"; }
personality_of() { sed -n 's/^personality //p' <<<"$1"; }

# Not randomized, where this system lets a process say so.
if setarch -R true 2>/dev/null; then
    out=$(run -u QV_WINE_PREFIX PATH="$scratch/bin:$PATH") || fail "wine.sh fails: $(cat "$scratch/err")"
    personality=$(personality_of "$out")
    if [ -z "$personality" ] || (((0x$personality & no_randomize) == 0)); then
        fail "wine starts with the address space randomized (personality '$personality')"
    fi
    grep -qx "prefix $here/build-windows/wine-prefix" <<<"$out" || fail "not the tests' own prefix: $out"
    [ "$(grep '^argument' <<<"$out")" = "$expected_arguments" ] || fail "the arguments change: $out"
else
    echo "this system does not let the personality be set: the address space case not tried"
fi

# The exit status and a prefix of the caller's.
status=0
out=$(run PATH="$scratch/bin:$PATH" QV_WINE_PREFIX="$scratch/prefix" STAND_IN_STATUS=3) || status=$?
[ "$status" -eq 3 ] || fail "wine's exit status 3 comes back as $status"
grep -qx "prefix $scratch/prefix" <<<"$out" || fail "QV_WINE_PREFIX is not the prefix: $out"

# Where the personality cannot be set: wine as it is, nothing said.
own=$(cat /proc/self/personality)
status=0
out=$(run PATH="$scratch/refusing:$scratch/bin:$PATH" STAND_IN_STATUS=5) || status=$?
[ "$status" -eq 5 ] || fail "with setarch refused, wine's exit status 5 comes back as $status"
[ "$(personality_of "$out")" = "$own" ] || fail "with setarch refused, wine does not start as the caller is: $out"
[ "$(grep '^argument' <<<"$out")" = "$expected_arguments" ] || fail "with setarch refused, the arguments change: $out"
[ ! -s "$scratch/err" ] || fail "with setarch refused, wine.sh says: $(cat "$scratch/err")"

[ "$failures" -eq 0 ] && echo "wine_sh_test: every case holds"
exit "$failures"
