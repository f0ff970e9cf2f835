#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a number of runs.
#   fuzz/run.sh [RUNS] [TARGET...]     (default: 20000 runs of every target)
# Each target starts from its seed corpus in fuzz/corpus/NAME; what it finds
# new goes to a scratch copy, so the repository's corpus stays as committed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20000}
shift || true
build="build-fuzz"
CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -DQUENDRILVASTEUM_FUZZ=ON -DQUENDRILVASTEUM_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" -DQUENDRILVASTEUM_WERROR=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    rm -rf "$work"; mkdir -p "$work"
    [ -d "fuzz/corpus/$target" ] && cp -r "fuzz/corpus/$target/." "$work/"
    echo "== $target: $runs runs"
    log="$build/$target.log"
    if ! "$build/$target" -runs="$runs" -max_len=4096 -print_final_stats=1 "$work" >"$log" 2>&1; then
        tail -40 "$log"
        echo "$target: FAILED (log in $log)"
        exit 1
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
done
