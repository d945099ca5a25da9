#!/bin/sh
# Installs what is missing, builds, and starts the configurator on the demo workspace. Without
# a display it says so and runs the headless compile of the demo project instead.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DCARTAVO_BUILD_TESTS=OFF
bin=build/release/bin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/cartavo" ]; then
    exec "$bin/cartavo"
fi
if [ -x "$bin/cartavo" ]; then
    echo "No display found (DISPLAY is not set): running the headless compile of the demo project instead."
else
    echo "The configurator window is not built yet: running the headless compile of the demo project."
fi
exec "$bin/cartavo-cli" compile "$bin/PROJECTS/Demo"
