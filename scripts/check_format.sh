#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says,
# so the style holds without anyone policing it. Lists the files that are not
# and fails; `clang-format-16 -i FILE` lays one out.
#   scripts/check_format.sh [ROOT]    (ROOT: the tree to check, default this one)
set -euo pipefail
# The sources are the tree's files that git tracks or would track (new files
# not yet added included, what .gitignore leaves out excluded), so outside a
# git work tree there is nothing to go by and the check fails.
cd "${1:-"$(dirname "$0")/.."}"
if [ "$(git rev-parse --is-inside-work-tree 2>/dev/null)" != true ]; then
    echo "check_format: $(pwd) is not a git work tree" >&2
    exit 1
fi
unformatted=()
while IFS= read -r -d '' file; do
    [ -e "$file" ] || continue
    clang-format-16 --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted as .clang-format says (clang-format-16 -i FILE):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check_format: every C++ source is formatted"
