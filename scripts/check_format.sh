#!/bin/sh
# Fails when a C++ file of the repository differs from .clang-format. Files whose first two
# lines say "generated" are skipped. Usage: scripts/check_format.sh [--fix]
set -eu
cd "$(dirname "$0")/.."
mode="--dry-run --Werror"
if [ "${1:-}" = "--fix" ]; then mode="-i"; fi
files=$(git ls-files '*.cpp' '*.h' '*.h.in' | while read -r f; do
    if ! head -n 2 "$f" | grep -qi "generated"; then echo "$f"; fi
done)
# shellcheck disable=SC2086
clang-format $mode $files
echo "Format check: $(echo "$files" | wc -l) files as .clang-format wants them."
