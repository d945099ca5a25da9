#!/bin/sh
# Installs what is missing, checks the format and the words of every file and that every
# function of the core's headers is called (scripts/check_unused_api.sh), builds the Debug
# build with AddressSanitizer and UBSan (every warning of the strict set an error), and runs
# every test (core, CLI and the windows under Qt's offscreen platform), checks an install of
# that build (scripts/install_test.sh), then replays the fuzzers' corpora.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_format.sh
scripts/check_words.sh
scripts/check_unused_api.sh
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DCARTAVO_SANITIZE=ON \
    -DCARTAVO_BUILD_BENCH=OFF -DCARTAVO_WERROR=ON
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)" --timeout 900
scripts/install_test.sh build/asan
if [ -x fuzz/replay.sh ]; then fuzz/replay.sh; fi
