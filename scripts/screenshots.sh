#!/bin/sh
# Starts each window of the configurator in a realistic state under a virtual X display and
# saves a PNG of it into docs/screenshots/ (the screenshot test program, which also fails when
# a text does not fit its control). Usage: scripts/screenshots.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/screenshots}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target test_gui_screenshots test_gui_network_screenshots test_gui_library
out="$(pwd)/docs/screenshots"
mkdir -p "$out"
export CARTAVO_SCREENSHOT_DIR="$out"
if command -v xvfb-run >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/test_gui_screenshots"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/test_gui_network_screenshots"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/test_gui_library"
else
    echo "xvfb-run not found: drawing with Qt's offscreen platform instead."
    QT_QPA_PLATFORM=offscreen "$build/tests/test_gui_screenshots"
    QT_QPA_PLATFORM=offscreen "$build/tests/test_gui_network_screenshots"
    QT_QPA_PLATFORM=offscreen "$build/tests/test_gui_library"
fi
echo "Screenshots in $out"
