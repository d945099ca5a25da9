#!/bin/sh
# Installs the Debian packages the build, the tests and the configurator need, when any is
# missing. Runs as root (CI) or through sudo.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev \
libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libinih-dev nlohmann-json3-dev \
libcli11-dev nettle-dev libzip-dev qt6-base-dev qt6-translations-l10n libxml2-utils xvfb xauth xdotool iproute2 \
python3 clang-format ccache groff-base desktop-file-utils appstream dpkg-dev lintian"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -z "$missing" ]; then
    exit 0
fi
echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
