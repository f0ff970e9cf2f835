# Installs the Debian packages a command needs when they are missing: as root
# with apt-get, otherwise by printing the apt-get line to run.
# Usage: . scripts/deps.sh; need_packages pkg...   (a package is tested by dpkg)
# shellcheck shell=bash
# The package lists are read by the scripts that source this file:
# shellcheck disable=SC2034
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing: ${missing[*]}" >&2
        if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null; then
            apt-get update -qq >/dev/null &&
                DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null || return 1
        fi
    else
        echo "missing packages; install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

BUILD_PACKAGES=(g++ cmake make libncurses-dev)
TEST_PACKAGES=(libgtest-dev tmux faketime python3 clang-16 libclang-rt-16-dev util-linux man-db groff-base ncurses-base ncurses-term)
# GNU screen: blanks on a terminal that does not fill erased cells with the background.
TEST_PACKAGES+=(screen)
# The format check's clang-format.
TEST_PACKAGES+=(clang-format-16)
# The lint check's flake8 and shellcheck (Debian 12 has no ruff).
TEST_PACKAGES+=(flake8 shellcheck)
# A real xterm under a virtual X server, its screenshots (xwd) and keys and resizes (xdotool).
TEST_PACKAGES+=(xvfb xterm x11-apps xdotool)
# rxvt-unicode under the same server: a terminal whose entry cannot set the cursor colour.
TEST_PACKAGES+=(rxvt-unicode)
# st (stterm): a terminal that sends its editing keys as its entry names them
# only in keypad transmit mode.
TEST_PACKAGES+=(stterm)
# mlterm: a terminal that draws its underline cursor in its default foreground.
TEST_PACKAGES+=(mlterm)
# strace: the system calls of a start, for the start-up test.
TEST_PACKAGES+=(strace)
# The WebAssembly build and its tests in node and headless Chromium; npm comes
# with some builds of node, and is installed only when there is none.
WEB_PACKAGES=(emscripten nodejs googletest chromium)
# The Windows console edition: MinGW-w64's g++ with the posix thread model,
# GoogleTest's sources for its tests, and Wine to run them (64-bit alone).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64)
# The release artifacts (scripts/package): the Debian package built and
# checked, the zips, and the manual page in text (man, col).
PACKAGE_PACKAGES=(debhelper dpkg-dev lintian zip unzip man-db groff-base bsdextrautils)
