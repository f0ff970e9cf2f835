#!/usr/bin/env bash
# The lint check on a scratch repository with the project's .flake8: clean
# Python and shell pass; an unused import in a Python file, with .py or named
# by its first line alone, and an unquoted expansion in a shell script, with
# .sh or named by its first line alone, each make it fail, naming that file;
# an ignored file does not count; outside a git work tree it fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/check-lint-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

cd "$scratch"
git init -q .
cp "$here/.flake8" .
mkdir -p tests
printf 'import os\n\nprint(os.getcwd())\n' >tests/clean.py
# shellcheck disable=SC2016 # the script's own expansions, written as they are
printf '#!/usr/bin/env bash\nset -euo pipefail\nname="$1"\necho "$name"\n' >tests/clean.sh
git add -A

"$here/scripts/check_lint.sh" "$scratch" >out 2>&1 || fail "clean files are refused: $(cat out)"

# Each case: the file, what it holds; the check fails naming it.
while IFS='|' read -r file text; do
    printf '%b' "$text" >"$file"
    if "$here/scripts/check_lint.sh" "$scratch" >out 2>&1; then
        fail "$file passes"
    fi
    grep -q "$file" out || fail "$file is not named: $(cat out)"
    rm "$file"
done <<'CASES'
tests/unused.py|import os\nimport sys\n\nprint(os.getcwd())\n
tests/run_tool|#!/usr/bin/env python3\nimport sys\n
tests/unquoted.sh|#!/usr/bin/env bash\nname=$1\nls $name\n
tests/run_script|#!/bin/sh\nname=$1\nls $name\n
CASES

printf 'import sys\n' >tests/ignored.py
printf 'ignored.py\n' >tests/.gitignore
"$here/scripts/check_lint.sh" "$scratch" >out 2>&1 || fail "an ignored file is checked: $(cat out)"

mkdir -p "$scratch/plain"
cp tests/clean.py "$scratch/plain/"
if GIT_CEILING_DIRECTORIES="$scratch" "$here/scripts/check_lint.sh" "$scratch/plain" >out 2>&1; then
    fail "a tree outside git passes"
fi

[ "$failures" -eq 0 ] && echo "check_lint_test: every case holds"
exit "$failures"
