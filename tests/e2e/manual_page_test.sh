#!/usr/bin/env bash
# The manual page renders without warnings and installs with the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
page="$here/doc/quendrilvasteum.1"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "man -l warns:"; echo "$warnings"; exit 1
fi
MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'QUENDRILVASTEUM_DRIVE_C'
# The page as one line of single blanks, so that a fact broken over lines or
# spread by justification is still found.
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | tr -s ' \t\n' '   ')
for fact in 'Ctrl+R' 'Hit any key to return to system' 'kill -TSTP' 'code page 437' 'iconv -f CP437' \
    'kill -INT' 'no terminal at all' 'status 130' 'print command that failed' \
    'quendrilvasteum | tee log' 'TERM=dumb quendrilvasteum'; do
    grep -qF -- "$fact" <<<"$text" || { echo "the manual page does not say '$fact'"; exit 1; }
done

build=$(dirname "$1")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quendrilvasteum"
test -f "$prefix/share/man/man1/quendrilvasteum.1"
version=$("$prefix/bin/quendrilvasteum" --version)
grep -q '^quendrilvasteum ' <<<"$version"
# The installed page's footer names the program's version.
MANWIDTH=80 man -l "$prefix/share/man/man1/quendrilvasteum.1" 2>/dev/null | grep -qF "$version" ||
    { echo "the installed manual page does not say '$version'"; exit 1; }
echo "manual page and install: ok"
