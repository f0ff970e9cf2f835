#!/usr/bin/env bash
# "A && B || fail" here fails when either A or B does, as meant:
# shellcheck disable=SC2015
# The release artifacts that scripts/package built, checked as their users get them:
# - the Debian package: lintian finds no error and no warning; it holds the
#   program, the manual page, README and copyright, with the version of
#   debian/changelog and the libraries the program links as its dependencies;
#   installed with dpkg -i and removed with dpkg -r when run as root (one
#   install at a time on the machine, never over a copy already installed),
#   and unpacked with dpkg-deb -x in any case: the program answers --version
#   with the package's version, a piped session through it gives the same
#   bytes as the build's program, and man -l renders the manual page;
# - the page bundle, unzipped: the files of the built page, and served, the
#   page's whole typed session in headless Chromium;
# - the Windows zip: the .exe, which answers --version with the version under
#   Wine, and the manual page in text with CR LF line ends.
# Usage: release_test.sh PROGRAM NODE_MODULES ARTIFACT...
#   (PROGRAM: the build's program; NODE_MODULES: puppeteer-core for the page)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
program=$(realpath "$1")
modules=$2
shift 2
export PYTHONPATH=$here/tests/e2e/lib:$here/tests/web
version=$(cd "$here" && dpkg-parsechangelog -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The package's files under ROOT (/ once installed, or where it was unpacked).
check_installed() {
    local root=$1 how=$2
    local bin=$root/usr/bin/quendrilvasteum doc=$root/usr/share/doc/quendrilvasteum
    local page=$root/usr/share/man/man1/quendrilvasteum.1.gz
    [ -x "$bin" ] || { fail "$how: no program in /usr/bin"; return; }
    local answer
    answer=$("$bin" --version </dev/null) || fail "$how: --version failed"
    [ "$answer" = "quendrilvasteum $version" ] || fail "$how: --version says '$answer', the package is $version"
    python3 "$here/tests/package/same_session.py" "$bin" "$program" >"$work/session.log" ||
        { cat "$work/session.log"; fail "$how: a piped session differs from the build's program"; }
    [ -f "$page" ] || { fail "$how: no manual page in /usr/share/man/man1"; return; }
    local warnings text
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$how: man -l warns: $warnings"
    text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
    grep -q '^NAME' <<<"$text" && grep -q 'QUENDRILVASTEUM_DRIVE_C' <<<"$text" ||
        fail "$how: man -l renders no manual page"
    grep -q "quendrilvasteum $version" <<<"$text" || fail "$how: the manual page's footer has not the version $version"
    [ -f "$doc/copyright" ] || fail "$how: no copyright file in /usr/share/doc/quendrilvasteum"
    # dh_compress leaves a document under 4 KB as it is.
    [ -f "$doc/README.md.gz" ] || [ -f "$doc/README.md" ] || fail "$how: no README in /usr/share/doc/quendrilvasteum"
}

# dpkg, waiting while another dpkg or apt-get holds the package database.
dpkg_waiting() {
    local output
    for _ in $(seq 120); do
        output=$(dpkg "$@" 2>&1) && return 0
        grep -q 'lock' <<<"$output" || { echo "$output"; return 1; }
        sleep 1
    done
    echo "$output"
    return 1
}

# Installed and removed as root, under a lock that every run of this test on
# the machine takes, so that none removes the package while another checks
# it; the install lasts only for the checks.
check_install() {
    local deb=$1
    local locks=/run/lock
    [ -d "$locks" ] || locks=/tmp
    exec 9>"$locks/quendrilvasteum-release-test.lock"
    flock -w 900 9 || { fail "the install lock stayed taken"; return; }
    if dpkg-query -W -f='${Status}' quendrilvasteum 2>/dev/null | grep -qv 'not-installed'; then
        echo "quendrilvasteum is installed on this machine already: left as it is, the package checked unpacked only"
        flock -u 9
        return
    fi
    trap 'dpkg -r quendrilvasteum >/dev/null 2>&1; rm -rf "$work"' EXIT
    if dpkg_waiting -i "$deb"; then
        check_installed / "installed"
    else
        fail "dpkg -i failed"
    fi
    dpkg_waiting -r quendrilvasteum || fail "dpkg -r failed"
    trap 'rm -rf "$work"' EXIT
    [ ! -e /usr/bin/quendrilvasteum ] && [ ! -e /usr/share/man/man1/quendrilvasteum.1.gz ] ||
        fail "dpkg -r left the package's files"
    flock -u 9
    echo "installed with dpkg -i, checked and removed with dpkg -r"
}

check_deb() {
    local deb=$1 report
    # lintian says, as root, that it should not run as root; that is no finding.
    report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
        fail "lintian: $(grep -v "running with root privileges" <<<"$report")"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not debian/changelog's $version"
    dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "the package's Depends name not the libraries the program links"
    dpkg-deb -x "$deb" "$work/unpacked"
    check_installed "$work/unpacked" "unpacked"
    if [ "$(id -u)" -eq 0 ]; then check_install "$deb"; fi
}

check_page_bundle() {
    local bundle=$1 page=$work/page/quendrilvasteum-page-$version
    unzip -q "$bundle" -d "$work/page"
    diff -r "$page" "$here/build-web/page" >/dev/null || fail "the page bundle's files are not those of build-web/page"
    python3 "$here/tests/web/page_session_test.py" "$program" "$page" "$modules" --first >"$work/page.log" 2>&1 ||
        { cat "$work/page.log"; fail "the unzipped page bundle fails the page's typed session"; }
}

check_windows_zip() {
    local zip=$1 top=quendrilvasteum-$version-windows-x86_64
    unzip -q "$zip" -d "$work/windows"
    [ "$(head -c 2 "$work/windows/$top/quendrilvasteum.exe")" = MZ ] || fail "the Windows zip holds no .exe"
    local manual=$work/windows/$top/quendrilvasteum.txt
    grep -q 'QUENDRILVASTEUM_DRIVE_C' "$manual" && grep -q "quendrilvasteum $version" "$manual" ||
        fail "the Windows zip holds no manual page in text"
    [ "$(grep -c $'\r$' "$manual")" -eq "$(wc -l <"$manual")" ] || fail "the Windows manual has lines without CR LF"
    # Under Wine, in the Windows tests' prefix, when they have made it.
    local prefix=$here/build-windows/wine-prefix answer
    if [ -f "$prefix/system.reg" ]; then
        answer=$(QV_WINE_PREFIX=$prefix "$here/windows/wine.sh" "$work/windows/$top/quendrilvasteum.exe" --version </dev/null | tr -d '\r') || true
        [ "$answer" = "quendrilvasteum $version" ] || fail "the zip's .exe answers --version with '${answer%%$'\n'*}' under Wine"
    else
        echo "no Wine prefix of the Windows tests in build-windows: the zip's .exe not run"
    fi
}

[ $# -gt 0 ] || { echo "no artifacts to check"; exit 1; }
for artifact in "$@"; do
    before=$failed
    case $artifact in
    *.deb) check_deb "$artifact" ;;
    *-page-*.zip) check_page_bundle "$artifact" ;;
    *-windows-*.zip) check_windows_zip "$artifact" ;;
    *) fail "an artifact of no known kind: $artifact" ;;
    esac
    [ $failed -ne $before ] || echo "${artifact##*/}: ok"
done
[ $failed -eq 0 ]
