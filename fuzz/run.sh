#!/bin/sh
# Builds one fuzzer with clang (ASan + UBSan; the whole core carries the fuzzer's coverage
# instrumentation) and runs it for SECONDS (default 60) in one process, starting from its seed
# corpus fuzz/corpus/NAME. New inputs go to build/fuzz/corpus-NAME, findings to
# build/fuzz/findings-NAME. NAME is the part before _fuzz.cpp (default: gsd).
# Usage: fuzz/run.sh [SECONDS] [NAME]
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
name="${2:-gsd}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARTAVO_BUILD_FUZZ=ON -DCARTAVO_SANITIZE=ON -DCARTAVO_BUILD_GUI=OFF \
    -DCARTAVO_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz --target "fuzz_$name"
mkdir -p "build/fuzz/corpus-$name" "build/fuzz/findings-$name"
dict=""
if [ -f "fuzz/$name.dict" ]; then dict="-dict=fuzz/$name.dict"; fi
exec "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 $dict \
    -artifact_prefix="build/fuzz/findings-$name/" "build/fuzz/corpus-$name" "fuzz/corpus/$name"
