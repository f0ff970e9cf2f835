#!/usr/bin/env bash
# Checks that the sources keep to their layers. Calls go one way, dialogue ->
# arrangement -> console -> platform, so a file includes only headers of its
# own layer and of the layers below it:
#   platform/ (the interfaces and the machine-independent parts): platform/ alone
#   platform/linux/, platform/web/, platform/windows/ (the machines): platform/
#     and their own folder
#   console/: console/ and platform/ (not a machine's folder)
#   arrangement/: arrangement/ and console/
#   dialogue/: dialogue/, arrangement/ and console/
#   main.cpp, page_main.cpp and windows_main.cpp, the entries, build a machine
#     and may include anything of the project.
# And only src/platform/linux includes POSIX or terminal headers, only
# src/platform/windows the Windows headers.
#   scripts/check_layers.sh [ROOT]    (ROOT: the tree to check, default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root/src"

# The POSIX, Linux and terminal headers (<csignal> and the rest of the C++
# library are standard and allowed everywhere).
posix_headers='unistd\.h|fcntl\.h|termios\.h|signal\.h|poll\.h|pthread\.h|dirent\.h|pwd\.h|grp\.h|langinfo\.h|spawn\.h|glob\.h|fnmatch\.h|sched\.h|semaphore\.h|syslog\.h|malloc\.h|mntent\.h|wait\.h|netdb\.h|term\.h|curses\.h|ncurses\.h|termcap\.h|(sys|arpa|netinet|linux|ncursesw)/.*'

# The Windows headers: the API's and those of its C runtime that are no
# standard C or C++ headers.
windows_headers='(windows|winbase|wincon|winuser|windef|winnt|winerror|winnls|winreg|winsock2?|ws2tcpip|shlobj|shellapi|shlwapi|objbase|fileapi|consoleapi[0-9]*|synchapi|processthreadsapi|handleapi|errhandlingapi|processenv|sysinfoapi|timezoneapi|io|conio|direct|process|tchar|share)\.h'

# The include patterns a file of a layer may use.
allowed_for() {
    case "$1" in
        platform/linux/*) echo 'platform/[a-z0-9_]+\.h|platform/linux/.*' ;;
        platform/web/*) echo 'platform/[a-z0-9_]+\.h|platform/web/.*' ;;
        platform/windows/*) echo 'platform/[a-z0-9_]+\.h|platform/windows/.*' ;;
        platform/*) echo 'platform/[a-z0-9_]+\.h' ;;
        console/*) echo 'console/.*|platform/[a-z0-9_]+\.h' ;;
        arrangement/*) echo 'arrangement/.*|console/.*' ;;
        dialogue/*) echo 'dialogue/.*|arrangement/.*|console/.*' ;;
        main.cpp | page_main.cpp | windows_main.cpp) echo '.*' ;;
        *) echo '' ;;
    esac
}

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

while IFS= read -r file; do
    file=${file#./}
    allowed=$(allowed_for "$file")
    [ -n "$allowed" ] || fail "$file: a file outside the layers' folders"
    while IFS=: read -r line include; do
        if [[ $include =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            [[ $header =~ ^($allowed)$ ]] || fail "$file:$line: includes \"$header\" against the direction of calls"
        elif [[ $include =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $header =~ ^($posix_headers)$ && $file != platform/linux/* ]]; then
                fail "$file:$line: includes <$header>, which only src/platform/linux may"
            fi
            if [[ ${header,,} =~ ^($windows_headers)$ && $file != platform/windows/* ]]; then
                fail "$file:$line: includes <$header>, which only src/platform/windows may"
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$failures" -gt 0 ]; then
    echo "check_layers: $failures include(s) break the layers" >&2
    exit 1
fi
echo "check_layers: every include keeps to the layers"
