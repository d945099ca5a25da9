#!/bin/sh
# Fails when a function declared at namespace scope in a core/ header is called by nothing in
# core/, gui/ or cli/ and is not on scripts/unused_api_allow.txt (one name per line with
# "# reason"). The work is done by check_unused_api.py beside this script.
# Usage: scripts/check_unused_api.sh
set -eu
cd "$(dirname "$0")/.."
exec python3 scripts/check_unused_api.py .
