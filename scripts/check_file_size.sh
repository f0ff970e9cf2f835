#!/usr/bin/env bash
# Checks that no source file in src/ is over 400 lines, so that each stays
# one idea a reader takes in at once. Lists the files that are longer and
# fails.
#   scripts/check_file_size.sh [ROOT]    (ROOT: the tree to check, default this one)
set -euo pipefail
cd "${1:-"$(dirname "$0")/.."}/src"
limit=400
long=()
while IFS= read -r -d '' file; do
    lines=$(wc -l <"$file")
    [ "$lines" -le "$limit" ] || long+=("${file#./} ($lines lines)")
done < <(find . -type f -print0 | sort -z)
if [ ${#long[@]} -gt 0 ]; then
    echo "over $limit lines (split them along their ideas):" >&2
    printf '  %s\n' "${long[@]}" >&2
    exit 1
fi
echo "check_file_size: no file in src/ is over $limit lines"
