#!/bin/sh
# Drives Set Communication under a virtual X display with real key presses and mouse clicks
# (xdotool), the way an engineer does: the demo configuration is open, a click on "Set
# Communication" opens the dialog, Tab goes to the first octet of the IP address, 127.0.0.1 is
# typed over 192.168.0.5 and Enter is pressed. pargen.xml must then hold 127 / 0 / 0 / 1.
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). Usage:
#   scripts/drive_set_communication.sh [BUILD_DIR]     (default build/asan)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is needed (apt-get install xvfb xdotool)" >&2
        exit 2
    fi
done
if [ ! -x "$build/bin/cartavo" ]; then
    echo "$build/bin/cartavo is not built" >&2
    exit 2
fi

work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A workspace beside a copy of the program, with the demo configuration remembered as open.
cp "$build/bin/cartavo" "$work/"
mkdir -p "$work/PROJECTS" "$work/LANGUAGE"
cp -R examples/workspace/PROJECTS/Demo "$work/PROJECTS/Demo"
cp examples/workspace/LANGUAGE/* "$work/LANGUAGE/"
printf '<Conf_Settings><lastproj><projectname>\\Demo</projectname></lastproj></Conf_Settings>' \
    >"$work/Cartavo_DAVUZe2Vud.xml"
pargen="$work/PROJECTS/Demo/pargen.xml"

display=":$(( $$ % 400 + 140 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
tries=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then echo "Xvfb did not start" >&2; exit 1; fi
    sleep 0.1
done

QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$work/cartavo" >"$work/cartavo.log" 2>&1 &
app=$!
main="$(xdotool search --sync --onlyvisible --name 'Configurator SWK4410' | head -n 1)"
xdotool windowfocus --sync "$main"
# "Set Communication": step 2, left button (x 80..250, y 194..230 in the window).
xdotool mousemove --window "$main" 165 212 click 1
dialog="$(xdotool search --sync --onlyvisible --name '^SET COMMUNICATION$' | head -n 1)"
xdotool windowfocus --sync "$dialog"
sleep 0.5
# The focus starts in ID Dev.; baud rate, Send Sync and Send Freeze come before the first octet.
xdotool key --delay 80 Tab Tab Tab Tab
xdotool type --delay 80 '127.0.0.1'
xdotool key Return

tries=0
until grep -q '<Eth_IP1>127</Eth_IP1>' "$pargen" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 50 ]; then break; fi
    sleep 0.1
done
got="$(for e in Eth_IP1 Eth_IP2 Eth_IP3 Eth_IP4; do
    sed -n "s:.*<$e>\(.*\)</$e>.*:\1:p" "$pargen"
done | paste -sd/)"
echo "pargen.xml: Eth_IP1..4 = $got"
if [ "$got" = "127/0/0/1" ]; then
    echo "PASS"
else
    echo "FAIL (expected 127/0/0/1)"
    exit 1
fi
