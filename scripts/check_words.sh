#!/bin/sh
# Fails when a tracked text file cites an outside document: the long or short name of a
# requirements document (any letter case), or a numbered section reference (the capitalised
# word for a section followed by a digit). Comments and documents say what this program does in
# its own words. Binary files and third-party material under third_party/ are not checked.
# Usage: scripts/check_words.sh
set -eu
cd "$(dirname "$0")/.."
# The patterns are joined from pieces so that this file does not match them itself.
name='\bs''pec(ification)?\b'
section='Par''t [0-9]'
status=0
# Runs git grep with the given options over the tracked files; sets status when a line matches.
check() {
    set +e
    git grep -n -I "$@" -- . ':(exclude)third_party'
    rc=$?
    set -e
    case $rc in
    0) status=1 ;;
    1) ;;
    *) echo "check_words: git grep failed ($rc)" >&2; exit 2 ;;
    esac
}
check -i -E "$name"
check -E "$section"
if [ "$status" -ne 0 ]; then
    echo "check_words: the lines above cite an outside document; say it in the project's own words." >&2
    exit 1
fi
echo "Word check: no tracked file cites an outside document."
