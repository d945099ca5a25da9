#!/bin/sh
# Builds the GSD fuzzer with clang (ASan + UBSan; the whole core carries the fuzzer's coverage
# instrumentation) and runs it for SECONDS (default 60) in one
# process, starting from the seed corpus. New inputs go to build/fuzz/corpus-gsd; findings to
# build/fuzz/findings-gsd.
# Usage: fuzz/run.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARTAVO_BUILD_FUZZ=ON -DCARTAVO_SANITIZE=ON -DCARTAVO_BUILD_GUI=OFF \
    -DCARTAVO_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz --target fuzz_gsd
mkdir -p build/fuzz/corpus-gsd build/fuzz/findings-gsd
exec build/fuzz/fuzz/fuzz_gsd -max_total_time="$seconds" -print_final_stats=1 \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 -dict=fuzz/gsd.dict \
    -artifact_prefix=build/fuzz/findings-gsd/ build/fuzz/corpus-gsd fuzz/corpus/gsd
