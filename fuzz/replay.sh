#!/bin/sh
# Builds the fuzzers with clang (ASan + UBSan) and replays each one's seed corpus once
# (fuzz/corpus/NAME; no new inputs are generated). Without arguments every fuzzer that has a
# seed corpus is replayed. Exit status non-zero on any finding.
# Usage: fuzz/replay.sh [NAME...]
set -eu
cd "$(dirname "$0")/.."
if [ "$#" -eq 0 ]; then
    for src in fuzz/*_fuzz.cpp; do
        name=$(basename "$src" _fuzz.cpp)
        if [ -d "fuzz/corpus/$name" ]; then set -- "$@" "$name"; fi
    done
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARTAVO_BUILD_FUZZ=ON -DCARTAVO_SANITIZE=ON -DCARTAVO_BUILD_GUI=OFF \
    -DCARTAVO_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
for name in "$@"; do
    cmake --build build/fuzz --target "fuzz_$name" >/dev/null
done
status=0
for name in "$@"; do
    log="build/fuzz/replay-$name.log"
    if "build/fuzz/fuzz/fuzz_$name" -runs=0 "fuzz/corpus/$name" >"$log" 2>&1; then
        echo "fuzz_$name: $(tail -n 1 "$log")"
    else
        cat "$log"
        echo "fuzz_$name: finding while replaying fuzz/corpus/$name" >&2
        status=1
    fi
done
exit $status
