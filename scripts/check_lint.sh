#!/usr/bin/env bash
# Checks every Python file of the tree with flake8 (pyflakes and pycodestyle,
# as .flake8 sets them) and every shell script with shellcheck, following the
# files a script sources. Prints what they find and fails.
# (Debian 12 has no ruff; flake8 is its nearest.)
#   scripts/check_lint.sh [ROOT]    (ROOT: the tree to check, default this one)
set -euo pipefail
# The files are the tree's files that git tracks or would track (new files
# not yet added included, what .gitignore leaves out excluded), so outside a
# git work tree there is nothing to go by and the check fails. A file is
# Python by its .py or its first line (#! naming python), a shell script by
# its .sh or its first line (#! naming sh or bash).
cd "${1:-"$(dirname "$0")/.."}"
if [ "$(git rev-parse --is-inside-work-tree 2>/dev/null)" != true ]; then
    echo "check_lint: $(pwd) is not a git work tree" >&2
    exit 1
fi
python=()
shell=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    first=$(head -n 1 "$file" 2>/dev/null | tr -d '\0' || true)
    case "$file" in
        *.py) python+=("$file") ;;
        *.sh) shell+=("$file") ;;
        *)
            case "$first" in
                '#!'*python*) python+=("$file") ;;
                '#!'*/sh | '#!'*/bash | '#!'*' sh' | '#!'*' bash' | '#!'*' sh '* | '#!'*' bash '*) shell+=("$file") ;;
            esac
            ;;
    esac
done < <(git ls-files -z --cached --others --exclude-standard)
status=0
if [ ${#python[@]} -gt 0 ] && ! flake8 "${python[@]}" >&2; then
    echo "check_lint: flake8 finds the above in the Python files" >&2
    status=1
fi
if [ ${#shell[@]} -gt 0 ] && ! shellcheck -x "${shell[@]}" >&2; then
    echo "check_lint: shellcheck finds the above in the shell scripts" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "check_lint: ${#python[@]} Python files and ${#shell[@]} shell scripts are clean"
exit "$status"
