#!/bin/sh
# Builds the GSD fuzzer with clang (ASan + UBSan) and replays the seed corpus once (no new
# inputs are generated). Exit status non-zero on any finding.
set -eu
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCARTAVO_BUILD_FUZZ=ON -DCARTAVO_SANITIZE=ON -DCARTAVO_BUILD_GUI=OFF \
    -DCARTAVO_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz --target fuzz_gsd >/dev/null
exec build/fuzz/fuzz/fuzz_gsd -runs=0 fuzz/corpus/gsd
